// URLs as text, beside QUrl; and a real web server on the loopback, beside the curl command: a download of 100 MB, whose time is
// the clock's from the connection to the last byte (of curl, as it tells it itself), and 10,000 requests for a few bytes, a
// connection for each, the time of all (of curl, with its start).
#include "storage/furl.h"
#include "tests/support/webserver.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#ifdef BENCH_QT
#include <QUrl>
#endif

using namespace Tessarine;

namespace {
constexpr int64_t kBigBytes = 100 << 20, kSmallBytes = 16;
constexpr int32_t kRequests = 10000;

const std::vector<std::u16string>& urls() {
    static const std::vector<std::u16string> made = [] {
        std::vector<std::u16string> texts;
        const std::u16string forms[] = {u"http://www.example.org/",
                                        u"https://www.example.org:8443/a/b/c/name.xml?q=1&r=2",
                                        u"http://user:word@host.example/some%20folder/file.txt",
                                        u"file:///home/user/presets/first.pxml", u"http://[2001:db8::1]:8080/x"};
        for (size_t i = 0; i < 1000; ++i)
            texts.push_back(forms[i % std::size(forms)]);
        return texts;
    }();
    return made;
}

struct Ours {
    static uint64_t parse(const std::u16string& text) {
        FUrl url;
        url.setUrl(text.c_str());
        return url.getPort() + url.getHost().length();
    }
    static double secondsOf(const std::string& place, int32_t count) {
        static std::vector<char> buffer(1 << 16);
        const std::u16string text(place.begin(), place.end());
        const auto begin = std::chrono::steady_clock::now();
        for (int32_t i = 0; i < count; ++i) {
            FUrl url(text.c_str());
            IBStream* stream = nullptr;
            if (!url.openStream(&stream))
                return -1;
            int32_t size = 0;
            while (stream->read(buffer.data(), int32_t(buffer.size()), &size) == 0)
                benchmark::DoNotOptimize(buffer.data());
            stream->release();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
};

#ifdef BENCH_QT
struct Qt5 {
    static uint64_t parse(const std::u16string& text) {
        const QUrl url(QString::fromUtf16(text.data(), int(text.size())));
        return uint64_t(url.port(80)) + uint64_t(url.host().size());
    }
};
#endif

struct Curl {
    static double secondsOf(const std::string& place, int32_t count) {
        const std::string options = "curl -q -s -f --noproxy '*' --http1.0 -o /dev/null ";
        const auto begin = std::chrono::steady_clock::now();
        if (count == 1)
            return told(options + "-w '%{time_total}' " + place);
        const std::string all = options + "'" + place + "?[1-" + std::to_string(count) + "]'";
        if (std::system(all.c_str()) != 0)
            return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }

private:
    static double told(const std::string& command) {
        double seconds = -1;
        FILE* const output = ::popen(command.c_str(), "r");
        const bool scanned = output && std::fscanf(output, "%lf", &seconds) == 1;
        return output && ::pclose(output) == 0 && scanned ? seconds : -1;
    }
};

/** Serves both files; null where there is no web server. */
const std::string* place() {
    static const std::unique_ptr<WebServer> server(WebServer::isInstalled() ? new WebServer : nullptr);
    static const std::string address = [] {
        const uint16_t port = server ? WebServer::freePort() : 0;
        if (port == 0)
            return std::string();
        std::ofstream(server->www() / "big") << std::string(size_t(kBigBytes), 'x');
        std::ofstream(server->www() / "small") << std::string(size_t(kSmallBytes), 'x');
        const bool runs = server->start("server { listen 127.0.0.1:" + std::to_string(port) + "; }", port);
        return runs ? "http://127.0.0.1:" + std::to_string(port) + '/' : std::string();
    }();
    return address.empty() ? nullptr : &address;
}

template <class Peer>
void UrlParse(benchmark::State& state) {
    for (auto _ : state)
        for (const std::u16string& text : urls())
            benchmark::DoNotOptimize(Peer::parse(text));
    state.SetItemsProcessed(state.iterations() * int64_t(urls().size()));
}

template <class Peer>
void fetch(benchmark::State& state, const char* name, int32_t count) {
    for (auto _ : state) {
        const double seconds = place() ? Peer::secondsOf(*place() + name, count) : -1;
        if (seconds < 0) {
            state.SkipWithError("no web server, or no answer");
            return;
        }
        state.SetIterationTime(seconds / count);
    }
}

template <class Peer>
void Download100MB(benchmark::State& state) {
    fetch<Peer>(state, "big", 1);
}

template <class Peer>
void SmallRequest(benchmark::State& state) {
    fetch<Peer>(state, "small", kRequests);
}

BENCHMARK(UrlParse<Ours>);
#ifdef BENCH_QT
BENCHMARK(UrlParse<Qt5>);
#endif
BENCHMARK(Download100MB<Ours>)->UseManualTime();
BENCHMARK(Download100MB<Curl>)->UseManualTime();
BENCHMARK(SmallRequest<Ours>)->UseManualTime()->Iterations(1);
BENCHMARK(SmallRequest<Curl>)->UseManualTime()->Iterations(1);
}  // namespace
