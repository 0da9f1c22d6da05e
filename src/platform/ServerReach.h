#pragma once
// Whether a database server can be reached, told by the client library's state codes (never by
// the words of its messages, which follow the workstation's locale). Safe to call from any
// thread: it uses no connection of the program's.
#include <QString>

// Where a PostgreSQL server is and how to log in to it. `host` may carry ":port", which then
// takes the place of `port`.
struct ServerAddress {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
    // The host without ":port", and the port it names (0: the client library's default).
    QString hostName() const;
    int portNumber() const;
};

enum class ServerReach {
    Answers,       // the server is running and answered (whether it would let this login in or not)
    NotAccepting,  // the server answered that it cannot take connections now (starting, stopping, recovering)
    NoAnswer,      // nothing answered at the address within the time
    BadSettings,   // the settings cannot be used to try (nothing was sent)
};

// Asks the server at `address` whether it answers, waiting at most `timeoutSeconds` (2 or more)
// for it. Does not log in.
ServerReach PingServer(const ServerAddress& address, int timeoutSeconds);
