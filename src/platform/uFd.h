#pragma once
// An open file descriptor, closed when its holder goes.
#include <unistd.h>

namespace qr {

class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : FFd(fd) {}
    TFd(TFd&& other) noexcept : FFd(other.Release()) {}
    TFd& operator=(TFd&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ~TFd() { Reset(); }

    int Get() const { return FFd; }
    // Gives the descriptor up without closing it.
    int Release()
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }
    void Reset(int fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }
    // Closes now and returns close's result, which reports late write errors
    // on some file systems.
    int Close() { return FFd >= 0 ? ::close(Release()) : 0; }

private:
    int FFd = -1;
};

}  // namespace qr
