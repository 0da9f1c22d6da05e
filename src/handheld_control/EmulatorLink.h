#pragma once
// The emulator link over TCP, where it plugs into the control. Not built yet: this
// stand-in never listens, so the answer builder never sends over it and
// EmluatorActive only keeps its flag. The later work replaces it with a QTcpServer listening on
// the user-interface thread, feeding each connection's line to Ttb_ocx::feedEmulator.
#include <QByteArray>
#include <QString>

class EmulatorLink {
public:
    bool isListening() const { return false; }
    // Starts listening; false when it could not (the control then logs "数据处理出错").
    bool start(quint16 localPort, const QString& remoteHost, quint16 remotePort) {
        (void)localPort;
        (void)remoteHost;
        (void)remotePort;
        return false;
    }
    void stop() {}
    // Sends one answer frame to the emulator's answer port.
    void send(const QByteArray& frame) { (void)frame; }
};
