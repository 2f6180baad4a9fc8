#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::os {

class SerialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Parity { None, Even, Odd, Mark, Space };
// The line sends 1.5 stop bits for OneAndHalf only with 5 data bits; otherwise 2, as UARTs do.
enum class StopBits { One, OneAndHalf, Two };
enum class FlowControl { None, Hardware, Software };

struct SerialSettings {
  std::string port = "COM2";  // "COMn" is /dev/ttyS(n-1); any other name is a device path
  int baudRate = 9600;
  int dataBits = 8;
  StopBits stopBits = StopBits::One;
  Parity parity = Parity::None;
  FlowControl flowControl = FlowControl::Hardware;
  bool dtr = false;
  bool rts = true;
};

std::string SerialDeviceName(const std::string& port);

// Cuts incoming characters into packets: after the start string (none when
// empty) up to the stop string, neither of them part of the packet.
// Characters before a start string are dropped.
class PacketFraming {
 public:
  PacketFraming(std::string start, std::string stop);

  void Feed(std::string_view characters);
  std::optional<std::string> Next();  // the oldest complete packet

 private:
  std::string start_;
  std::string stop_;
  std::string buffer_;
  bool inPacket_;
  std::deque<std::string> packets_;
};

// A serial line through termios, raw, 8-bit clean.
class SerialPort {
 public:
  explicit SerialPort(SerialSettings settings = {});
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  const SerialSettings& settings() const { return settings_; }
  void SetSettings(const SerialSettings& settings);  // applied at once when the port is open

  void Open();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  void Write(std::string_view bytes);
  // What arrives within the time-out; empty when nothing did.
  std::string Read(std::chrono::milliseconds timeout);
  // The next packet, or nullopt when none is complete within the time-out.
  std::optional<std::string> ReadPacket(PacketFraming& framing, std::chrono::milliseconds timeout);

 private:
  void Apply();

  SerialSettings settings_;
  int fd_ = -1;
};

}  // namespace platform::os
