#include "securefixture.h"

namespace Tessarine {
namespace {
TEST_F(SecureNetwork, TalksOnlyToWhomItCanTrust) {
    const std::tuple<const char*, std::string, NError, int32_t, const std::string> rows[] = {
        {"in the open",        at("http://127.0.0.1",           "open",      "big"),       NError::kNone,        200, big     },
        {"missing",            at("http://127.0.0.1",           "open",      "none"),      NError::kRefused,     404, ""      },
        {"with a login",       at("http://user:word@127.0.0.1", "open",      "private/x"), NError::kNone,        200, "secret"},
        {"a bad login",        at("http://user:bad@127.0.0.1",  "open",      "private/x"), NError::kLoginNeeded, 401, ""      },
        {"the right name",     at("https://localhost",          "right",     "big"),       NError::kNone,        200, big     },
        {"the new version",    at("https://[::1]",              "right",     "big"),       NError::kNone,        200, big     },
        {"the right address",  at("https://127.0.0.1",          "right",     "big"),       NError::kNone,        200, big     },
        {"another address",    at("https://127.0.0.2",          "right",     "big"),       NError::kUnreachable, 0,   ""      },
        {"another host's",     at("https://localhost",          "wronghost", "big"),       NError::kUntrusted,   0,   ""      },
        {"expired",            at("https://localhost",          "expired",   "big"),       NError::kUntrusted,   0,   ""      },
        {"signed by itself",   at("https://localhost",          "own",       "big"),       NError::kUntrusted,   0,   ""      },
        {"an old protocol",    at("https://localhost",          "old",       "big"),       NError::kNoSecurity,  0,   ""      },
        {"one of two by name", at("https://localhost",          "named",     "big"),       NError::kNone,        200, big     },
        {"the other of both",  at("https://127.0.0.1",          "named",     "big"),       NError::kUntrusted,   0,   ""      },
        {"not secure at all",  at("https://localhost",          "open",      "big"),       NError::kNoSecurity,  0,   ""      },
        {"not in the open",    at("http://localhost",           "right",     "big"),       NError::kRefused,     400, ""      },
        {"sent to safety",     at("http://127.0.0.1",           "open",      "up"),        NError::kNone,        200, big     },
        {"sent out of it",     at("https://localhost",          "down",      "big"),       NError::kBadRedirect, 302, ""      },
    };
    for (const auto& [name, text, error, status, content] : rows) {
        SCOPED_TRACE(name);
        Fetch fetch(text);
        EXPECT_EQ(fetch.open(), error);
        EXPECT_EQ(fetch.handler->getStatus(), status);
        EXPECT_EQ(fetch.handler->getLength(), error == NError::kNone ? int64_t(content.size()) : -1);
        EXPECT_TRUE(fetch.content() == content);
        EXPECT_TRUE(error != NError::kNone || fetch.handler->getStream()->verify());
    }
}

TEST_F(SecureNetwork, GivesUpAHandshake) {
    for (const bool isCancelled : {false, true}) {
        NServer silent;
        ASSERT_TRUE(silent.listen(nullptr, 0));
        NStream stream(isCancelled ? NTimeouts{} : NTimeouts{300, 300, 600});
        ASSERT_TRUE(stream.connect("127.0.0.1", silent.getPort()));
        worksShortly(stream, isCancelled, [&] { EXPECT_FALSE(stream.secure("localhost")); });
        EXPECT_EQ(stream.getError(), isCancelled ? NError::kCancelled : NError::kTimeout);
    }
}

TEST_F(SecureNetwork, KnowsAnEndFromACut) {
    NServer middle;
    ASSERT_TRUE(middle.listen(nullptr, 0));
    std::thread cutting([&] {
        NStream near(middle.accept(5000)), far;
        if (far.connect("127.0.0.1", ports["right"]))
            passOn(near, far, 100000);
    });
    NStream stream;
    EXPECT_TRUE(stream.connect("127.0.0.1", middle.getPort()) && stream.secure("localhost"));
    EXPECT_EQ(stream.writeRaw("GET /big HTTP/1.0\r\n\r\n", 21), 21);
    const std::string content = contentOf(&stream);
    cutting.join();
    EXPECT_GT(content.size(), 50000u);
    EXPECT_FALSE(stream.verify());
    EXPECT_EQ(stream.getError(), NError::kBroken);
}

}  // namespace
}  // namespace Tessarine
