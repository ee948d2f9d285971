// rankd's framing on a real connection: the fuzzer's bytes are sent to an in-process server as
// they stand (length prefix, scrambled header and body, or garbage), the client then half-closes
// and reads until the server closes. The server must answer or drop, never crash or buffer more
// than one valid request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "net/NetConfig.h"
#include "server/rankd/RankServer.h"
#include "server/rankd/SqliteRankStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rankd::RankServer* server = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        auto* storage = new rankd::SqliteRankStorage(":memory:");
        storage->createUser(19, "fuzz");
        rankd::ServerOptions o;
        o.port = 0;
        o.appInfoPort = 0;
        o.threads = 1;
        o.peerTimeoutMs = 500;
        o.scrambleKey = net::kDefaultScrambleKey;
        auto* s = new rankd::RankServer(*storage, o);
        s->start();
        return s;
    }();
    const bool app = size > 0 && (data[0] & 1);
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(app ? server->appInfoPort() : server->port());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return 0;
    }
    size_t off = size > 0 ? 1 : 0;
    while (off < size) {
        ssize_t n = ::send(fd, data + off, size - off, MSG_NOSIGNAL);
        if (n <= 0) break;
        off += size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    char buf[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1 || ::recv(fd, buf, sizeof buf, 0) <= 0) break;
    }
    ::close(fd);
    return 0;
}
