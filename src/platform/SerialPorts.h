#pragma once
// The one place where a serial port number (the desktop platform's COM1, COM2, ...) becomes a
// device path.
//
// Port n is, in this order:
// - the environment variable TAVORA_SERIAL_PORT_<n> when it is set (any device path, e.g. a
//   USB adapter "/dev/ttyUSB0" or, in tests, the slave side of a pseudo-terminal);
// - otherwise "/dev/ttyS<n-1>" for n of 1 or more (COM1 is the first on-board port);
// - otherwise (n of 0 or less) empty: no such port.
// setOverride sets that variable, so every copy of this code in the process (a component
// library carries its own) resolves the same way.
#include <QString>

namespace SerialPorts {

QString devicePath(int port);
// Points port n at a device path; an empty path removes the override.
void setOverride(int port, const QString& devicePath);
// The environment variable of port n.
QByteArray overrideVariable(int port);

}  // namespace SerialPorts
