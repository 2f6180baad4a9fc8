/*
 * Drives a serial line through termios and cuts the received characters into packets. Open turns
 * the port name into a device path, opens it without blocking and has Apply set the line; Read and
 * Write then wait in poll. ReadPacket joins the two halves, feeding what Read returns to a
 * PacketFraming until that yields a packet or the time runs out. fd_ is -1 while the port is
 * closed, and Read and Write raise in that state.
 */
#include "platform/os/SerialPort.h"

#include "platform/os/SystemError.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::os {

namespace {

speed_t SpeedOf(int baudRate) {
  switch (baudRate) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
  }
  // 14400 baud has no termios speed on Linux.
  throw SerialError("Velocidade de porta serial não suportada: " + std::to_string(baudRate));
}

tcflag_t DataBitsOf(int dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
  }
  throw SerialError("Quantidade de bits de dados não suportada: " + std::to_string(dataBits));
}

}  // namespace

std::string SerialDeviceName(const std::string& port) {
  if (port.size() > 3 && (port.starts_with("COM") || port.starts_with("com")) &&
      port.find_first_not_of("0123456789", 3) == std::string::npos) {
    // COM2 gives /dev/ttyS1, as COM ports count from 1 and ttyS devices from 0. COM0 falls through
    // and is returned as it stands.
    int number = std::stoi(port.substr(3));
    if (number >= 1) return "/dev/ttyS" + std::to_string(number - 1);
  }
  return port;
}

PacketFraming::PacketFraming(std::string start, std::string stop)
    : start_(std::move(start)), stop_(std::move(stop)), inPacket_(start_.empty()) {
  // An empty stop string would match at position 0 without using up text, so with an empty start
  // string too the loop in Feed would not end.
  if (stop_.empty()) throw SerialError("O enquadramento de pacotes precisa de um texto de parada");
}

// Text stays in buffer_ between calls, so a start or stop string may arrive split over two of
// them. One call can also complete several packets, which queue up for Next.
void PacketFraming::Feed(std::string_view characters) {
  buffer_.append(characters);
  for (;;) {
    if (!inPacket_) {
      auto start = buffer_.find(start_);
      if (start == std::string::npos) {
        // Keep a tail that may be the beginning of a start string.
        if (buffer_.size() >= start_.size()) buffer_.erase(0, buffer_.size() - start_.size() + 1);
        return;
      }
      buffer_.erase(0, start + start_.size());
      inPacket_ = true;
    }
    auto stop = buffer_.find(stop_);
    if (stop == std::string::npos) return;
    packets_.push_back(buffer_.substr(0, stop));
    buffer_.erase(0, stop + stop_.size());
    inPacket_ = start_.empty();
  }
}

std::optional<std::string> PacketFraming::Next() {
  if (packets_.empty()) return std::nullopt;
  std::string packet = std::move(packets_.front());
  packets_.pop_front();
  return packet;
}

SerialPort::SerialPort(SerialSettings settings) : settings_(std::move(settings)) {}

SerialPort::~SerialPort() { Close(); }

void SerialPort::SetSettings(const SerialSettings& settings) {
  // Compared before settings_ is overwritten. Another device needs a new descriptor, while other
  // changes go to the open one; on a closed port they wait for Open.
  bool reopen = IsOpen() && settings.port != settings_.port;
  settings_ = settings;
  if (reopen) {
    Close();
    Open();
  } else if (IsOpen()) {
    Apply();
  }
}

void SerialPort::Open() {
  if (IsOpen()) return;
  std::string device = SerialDeviceName(settings_.port);
  // O_NOCTTY keeps the line from becoming the controlling terminal of the process, and O_NONBLOCK
  // keeps open from waiting for a carrier signal.
  fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw SerialError("Não foi possível abrir a porta serial " + device + " (" + SystemErrorText(errno) + ")");
  try {
    Apply();
  } catch (...) {
    Close();
    throw;
  }
}

void SerialPort::Apply() {
  std::string device = SerialDeviceName(settings_.port);
  termios options{};
  if (tcgetattr(fd_, &options) != 0) throw SerialError(device + " não é uma porta serial (" + SystemErrorText(errno) + ")");
  cfmakeraw(&options);
  // SpeedOf and DataBitsOf raise before tcsetattr, so an unsupported value leaves the line as it
  // was.
  speed_t speed = SpeedOf(settings_.baudRate);
  cfsetispeed(&options, speed);
  cfsetospeed(&options, speed);
  // CS5 to CS8 are values of one bit field, so the old value must be cleared before the new one is
  // or-ed in.
  options.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  options.c_cflag |= DataBitsOf(settings_.dataBits) | CLOCAL | CREAD;
  if (settings_.stopBits != StopBits::One) options.c_cflag |= CSTOPB;
  switch (settings_.parity) {
    case Parity::None: break;
    case Parity::Even: options.c_cflag |= PARENB; break;
    case Parity::Odd: options.c_cflag |= PARENB | PARODD; break;
    // CMSPAR fixes the parity bit instead of computing it: 1 with PARODD, 0 without.
    case Parity::Mark: options.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case Parity::Space: options.c_cflag |= PARENB | CMSPAR; break;
  }
  options.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (settings_.flowControl == FlowControl::Hardware) options.c_cflag |= CRTSCTS;
  if (settings_.flowControl == FlowControl::Software) options.c_iflag |= IXON | IXOFF;
  // Zero for both makes read return at once with what is there; the waiting is left to poll.
  options.c_cc[VMIN] = 0;
  options.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &options) != 0)
    throw SerialError("Não foi possível configurar a porta serial " + device + " (" + SystemErrorText(errno) + ")");

  for (auto [line, on] : {std::pair{TIOCM_DTR, settings_.dtr}, std::pair{TIOCM_RTS, settings_.rts}}) {
    int bits = line;
    // Devices without modem lines (pseudo-terminals, some adapters) refuse these; they have no such line to set.
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) != 0 && errno != EINVAL && errno != ENOTTY)
      throw SerialError("Não foi possível ajustar as linhas de modem de " + device + " (" + SystemErrorText(errno) + ")");
  }
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

void SerialPort::Write(std::string_view bytes) {
  if (!IsOpen()) throw SerialError("A porta serial " + settings_.port + " não está aberta");
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t count = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (count > 0) {
      written += static_cast<size_t>(count);
    } else if (count < 0 && errno == EAGAIN) {
      pollfd fd{fd_, POLLOUT, 0};
      // The second counts from the last progress, not from the start of the write, so a long text
      // on a slow line can take longer in all.
      if (poll(&fd, 1, 1000) == 0) throw SerialError("Tempo esgotado ao escrever na porta serial " + settings_.port);
    } else if (errno != EINTR) {
      throw SerialError("Não foi possível escrever na porta serial " + settings_.port + " (" + SystemErrorText(errno) + ")");
    }
  }
}

std::string SerialPort::Read(std::chrono::milliseconds timeout) {
  if (!IsOpen()) throw SerialError("A porta serial " + settings_.port + " não está aberta");
  pollfd fd{fd_, POLLIN, 0};
  int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  if (ready < 0 && errno != EINTR)
    throw SerialError("Não foi possível ler a porta serial " + settings_.port + " (" + SystemErrorText(errno) + ")");
  // A signal during the wait also gives an empty result, possibly before the time-out is over;
  // ReadPacket then waits for the rest.
  if (ready <= 0) return {};
  char buffer[1024];
  ssize_t count = ::read(fd_, buffer, sizeof buffer);
  if (count < 0 && errno != EAGAIN && errno != EINTR)
    throw SerialError("Não foi possível ler a porta serial " + settings_.port + " (" + SystemErrorText(errno) + ")");
  return count > 0 ? std::string(buffer, static_cast<size_t>(count)) : std::string();
}

std::optional<std::string> SerialPort::ReadPacket(PacketFraming& framing, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Queued packets are returned before the clock is looked at, even with a time-out of 0. An
    // unfinished packet stays in framing, so pass the same object to the next call.
    if (auto packet = framing.Next()) return packet;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    framing.Feed(Read(left));
  }
}

}  // namespace platform::os
