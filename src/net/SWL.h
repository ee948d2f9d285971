#pragma once
// A thin layer over POSIX TCP sockets: non-blocking sockets with time-outs, used by VELClient.
// Errors are printed to stderr with the failing call's name (the layer has no other channel).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

enum SWL_HandleType { SWL_HANDLE_TCP = 1 };

class CSWL_Sock_Handle {
public:
    CSWL_Sock_Handle(int fd, SWL_HandleType type) : m_fd(fd), m_type(type) {}
    virtual ~CSWL_Sock_Handle();
    CSWL_Sock_Handle(const CSWL_Sock_Handle&) = delete;
    CSWL_Sock_Handle& operator=(const CSWL_Sock_Handle&) = delete;

    // Local address (host order) and port of the socket; false when unknown.
    virtual bool GetSockName(uint32_t& address, uint16_t& port) const;
    virtual bool GetSockName(std::string& text) const;  // "a.b.c.d:port"
    // Shuts both directions of a connected socket and closes it; later calls do nothing.
    // The handle object itself is owned by whoever holds its unique_ptr.
    virtual void Release();
    // Hook for event-driven users; the blocking client has none.
    virtual int HandleEvent(int /*events*/) { return 0; }

    int fd() const { return m_fd; }
    SWL_HandleType type() const { return m_type; }

protected:
    int m_fd;
    SWL_HandleType m_type;
};

class CSWL_TCP_Handle : public CSWL_Sock_Handle {
public:
    enum State { STATE_CONNECTED = 1, STATE_LISTENING = 2 };
    CSWL_TCP_Handle(int fd, State state) : CSWL_Sock_Handle(fd, SWL_HANDLE_TCP), m_state(state) {}

    // One non-blocking send / receive: bytes moved, 0 on would-block (or a closed peer for Recv,
    // which also marks the handle broken), -1 on error (the handle is then broken).
    virtual int Send(const void* data, int length);
    virtual int SendAll(const void* data, int length, int timeoutMs);
    virtual int Recv(void* buffer, int length);
    // Receives until `length` bytes arrived, the peer closed, an error, or `timeoutMs` of
    // silence (the clock restarts on every progress; 0 waits forever). Returns the bytes moved.
    virtual int RecvAll(void* buffer, int length, int timeoutMs);
    virtual bool GetPeerName(uint32_t& address, uint16_t& port) const;
    virtual bool GetPeerName(std::string& text) const;

    // An overall deadline (a GetTickCount value; 0: none): SendAll and RecvAll stop there
    // whatever their own time-outs, so a peer that drips cannot stretch a request.
    void SetDeadline(uint32_t tick) { m_deadline = tick; }

    State state() const { return m_state; }
    bool broken() const { return m_broken; }

private:
    State m_state;
    bool m_broken = false;
    uint32_t m_deadline = 0;
};

// Reference-counted start and stop of the layer. The first SWL_Init makes the process ignore
// SIGPIPE so a peer that vanishes mid-send is an error return, not a dead process, unless the
// host process already handles the signal (a JVM does; its handler stays).
void SWL_Init();
void SWL_Quit();
int SWL_InitCount();

// While set, every wait of the layer (connect, send, receive) gives up within a few tens of
// milliseconds: what leaving the game sets so that it never waits on a request under way.
void SWL_SetAbort(bool abort);
bool SWL_Aborted();

// A cut-off for the calling thread's waits: while `cutoff` is set and holds a GetTickCount
// value (0: none), every wait of this thread gives up once that tick has passed. Another thread
// moves the value (a page left mid-request); null clears it. The atomic must outlive its use.
void SWL_SetThreadCutoff(const std::atomic<uint32_t>* cutoff);

// Connects to `address` (dotted IPv4) within `timeoutMs`; null on failure.
std::unique_ptr<CSWL_TCP_Handle> SWL_TCP_Connect1(uint16_t port, const char* address, uint16_t localPort,
                                                  int timeoutMs);
// Dotted text to a host-order address; false when the text is not a dotted IPv4 address.
bool SWL_inet_aton(const char* text, uint32_t& address);
// Host-order address to dotted text in `buffer` (at least 16 bytes); returns buffer.
char* SWL_inet_ntoa_r(uint32_t address, char* buffer, size_t size);
