#pragma once
// A relay on loopback TCP between a workstation and the PostgreSQL server, for faults of the line:
// a server that is not there yet (nothing listens until told), and a line that breaks just as
// the server answers a change of rows (the server has made and committed the change, the
// workstation never hears of it).
#include <QByteArray>

#include <atomic>
#include <thread>
#include <vector>

namespace testing_support {

class Relay {
public:
    // Relays to the server on loopback port `serverPort`; listens at once unless told not to.
    explicit Relay(int serverPort, bool listening = true);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;
    // The relay's own port (0: none could be had).
    int port() const { return port_; }
    // Starts taking connections (before it, a connection to port() is refused).
    void startListening();
    // The next answer that reports an INSERT, UPDATE or DELETE is dropped, and the workstation's
    // connection closed. Call while the connection is idle.
    void loseNextChangeAnswer() { armed_ = true; }
    bool lostOne() const { return lost_; }

private:
    struct Pair {
        int client = -1;
        int server = -1;
        QByteArray answer;  // the server's messages since its last ReadyForQuery (armed only)
        bool change = false;
    };
    static void closePair(Pair& p);
    void accept();
    void fromServer(Pair& p, const char* data, qsizetype size);
    void run();
    int serverPort_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::vector<Pair> pairs_;  // the relay's thread only
    std::atomic<bool> listening_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> armed_{false};
    std::atomic<bool> lost_{false};
};

}  // namespace testing_support
