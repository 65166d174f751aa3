#pragma once
#include "storage/fpath.h"

namespace Tessarine {
class FUrlHandler;
class IBStream;

/** The handler that a URL keeps. It works for that one alone: a copy of the URL has none. */
class FUrlHandlerSlot {
public:
    FUrlHandlerSlot() = default;
    FUrlHandlerSlot(const FUrlHandlerSlot& /*other*/) {}
    ~FUrlHandlerSlot() { take(nullptr); }
    FUrlHandlerSlot& operator=(const FUrlHandlerSlot& /*other*/) { return *this; }

    /** Takes the reference over, and drops the old handler. */
    void take(FUrlHandler* made);
    FUrlHandler* get() const { return handler; }

private:
    FUrlHandler* handler = nullptr;  // owned
};

/** A URL: "protocol://user:password@host:port/file", of which all but the file may be missing. As a path it is that of the file
    part, which has no "/" at its start; its full text is the URL.

    Texts     are kept as they stand in the URL: urlDecode gives what an encoded part means.
    Port      0 stands for none; the one that the protocol has anyway isn't printed. */
class FUrl : public FPath {
public:
    using MakeHandler = FUrlHandler* (*)(FUrl& url);

    FUrl() = default;
    /** As setUrl; empty where that fails. */
    explicit FUrl(const tchar* text);
    FUrl(const tchar* protocol, const tchar* host, const tchar* file);
    FUrl(const tchar* protocol, const tchar* host, uint16_t port, const tchar* file, const tchar* user = nullptr,
         const tchar* password = nullptr);

    /** Without "://" the text is a path, and the protocol "file". A host may stand in brackets, with ":" in it.
        false, and as it was: the port isn't a number of 16 bits. */
    bool setUrl(const tchar* text);
    void getUrl(FString& text) const;
    /** User and password go. A file part has no "/" of its own at its start: what begins with one is printed with two. */
    void set(const tchar* protocol, const tchar* host, uint16_t port, const tchar* file);
    /** encode: text is plain, and is encoded first. */
    void setFile(const tchar* text, bool encode = false);
    /** Plain texts, which are encoded. */
    void setLogin(const tchar* plainUser, const tchar* plainPassword);
    /** Takes name and folders from the file part. */
    void updatePath();
    /** Takes the port of the protocol; false, and as it was: none is known. */
    bool guessDefaultPort();

    const FString& getProtocol() const { return protocol; }
    const FString& getHost() const { return host; }
    uint16_t getPort() const { return port; }
    const FString& getUser() const { return user; }
    const FString& getPassword() const { return password; }
    const FString& getFile() const { return file; }
    /** The file part as one asks a server for it: all is encoded that must be, and what follows "#" stays here. */
    void getRequestFile(FString& text) const;
    /** In letters of any case. */
    bool isProtocol(const tchar* text) const { return protocol.compare(ConstString(text), kIgnoreCase) == 0; }
    /** The port is the one that the protocol has anyway. */
    bool hasDefaultPort() const;

    /** A new handler for the protocol, which the URL keeps until the next one is made; borrowed. Null: there is none. */
    FUrlHandler* makeHandler();
    /** The content, from its start, with a reference for the caller; null and false: it can't be had. Waits for the other side, as
        long as a new handler does. */
    bool openStream(IBStream** stream);

    /** From now on the protocol has that port, and URLs of it such a handler. Start-up. */
    static void registerHandler(const FString& protocol, uint16_t port, MakeHandler make);
    /** Makes the converter between URLs and paths of the disks known. */
    static void registerObjectFilter();

    /** As getUrl. */
    void getFullPath(FString& text) const override;
    /** The file part goes down; a kind of folder ends it with "/". */
    void descend(const tchar* text, int32_t kind) override;
    /** Up to the folder; false at the top, which has no file part. */
    bool ascend() override;
    bool isRootDir() const override { return file.isEmpty(); }
    /** As setUrl; what ends in "/" is a folder, otherwise it is of that kind. */
    void fromString(const tchar* text, int32_t kind) override;

    /** Each byte of the UTF-8 text that a URL can't have as it is becomes "%" and two hexadecimal digits. */
    static void urlEncode(String& text);
    /** The reverse; a "%" without two digits stays. false, and the text stays: what comes out is no UTF-8, or has a 0 inside. */
    static bool urlDecode(String& text);

    bool storeAttributes(FAttributes& attributes) const override;
    bool restoreAttributes(FAttributes& attributes) override;

    DECLARE_CLASS(FUrl, FPath)
    DECLARE_NEWCOPY(FUrl)

private:
    void takePath();

    FString protocol;
    FString host;
    uint16_t port = 0;
    FString user;
    FString password;
    FString file;
    FUrlHandlerSlot handler;
};

}  // namespace Tessarine
