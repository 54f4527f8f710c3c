#pragma once
// A loopback client of the stream server for the tests: connects, sends its request (if any) and
// keeps everything it receives until the server closes the connection.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

struct StreamReader {
  QTcpSocket socket;
  QByteArray received;
  bool closed = false;

  explicit StreamReader(quint16 port, const QByteArray& request = {}) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!request.isEmpty()) socket.write(request);
  }
  // The stream after a caster's answer header.
  QByteArray body() const { return received.mid(received.indexOf("\r\n\r\n") + 4); }
};
