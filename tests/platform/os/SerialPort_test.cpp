/*
 * Tests a serial port without hardware: a pseudo-terminal gives two connected ends, the test
 * writes and reads on the master as the device, and SerialPort opens the slave by name.
 * PacketFraming holds the start and stop strings by which ReadPacket cuts packets from the byte
 * stream, and bytes beyond a packet stay available to the next read. The remaining checks cover
 * device names, settings and failures.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/os/SerialPort.h"

using namespace platform::os;

namespace {

// A guard against a hang only: what was sent before a read is there at once.
constexpr std::chrono::milliseconds kWaitForSent = std::chrono::seconds(60);

// The two ends of a pseudo-terminal: the test plays the device on the master,
// the port opens the slave by name.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave cannot be opened until the master has been granted and unlocked, so both steps
    // come before its name is handed out.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
    slave_ = ptsname(master_);
  }
  ~PseudoTerminal() { close(master_); }
  const std::string& slave() const { return slave_; }
  void Send(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // One read may return fewer bytes than were written, hence the loop. After a second of silence
  // it returns what it has, so a shortfall shows up as a failed comparison and not as a hang.
  std::string Receive(size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 1000) <= 0) break;
      char buffer[256];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, size_t(n));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

SerialSettings ChequeReader(const std::string& port) {
  return {.port = port, .baudRate = 2400, .dataBits = 7, .parity = Parity::Even, .flowControl = FlowControl::None};
}

}  // namespace

TEST(SerialPort, Cmc7ReadingsAreFramedBetweenTheirStartAndStopStrings) {
  PseudoTerminal device;
  SerialPort port(ChequeReader(device.slave()));
  port.Open();
  PacketFraming framing("\x02<", ":\x03");
  // Noise before the first start, a reading cut across two writes, then a second one.
  device.Send("xx\x02<23790001<0180012345>7");
  device.Send("00012345678:\x03\x02<1<2>3:\x03");
  EXPECT_EQ(port.ReadPacket(framing, kWaitForSent), "23790001<0180012345>700012345678");
  EXPECT_EQ(port.ReadPacket(framing, kWaitForSent), "1<2>3");

  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(port.ReadPacket(framing, std::chrono::milliseconds(250)), std::nullopt);
  auto waited = std::chrono::steady_clock::now() - started;
  // The lower bound is 10 ms short of the timeout to allow for rounding in timers; the point is
  // that the read waited and did not return at once.
  EXPECT_GE(waited, std::chrono::milliseconds(240));
  EXPECT_LT(waited, kWaitForSent);
}

TEST(SerialPort, BarcodeReadingsEndWithCrLfAndWritesReachTheDevice) {
  PseudoTerminal device;
  SerialPort port({.port = device.slave(), .parity = Parity::Mark, .flowControl = FlowControl::Software});
  port.Open();
  // With an empty start string a packet begins right where the last one ended, and only the stop
  // string matters.
  PacketFraming framing("", "\r\n");
  device.Send("34191.79001 01043.510047\r\n8976\r\n");
  EXPECT_EQ(port.ReadPacket(framing, kWaitForSent), "34191.79001 01043.510047");
  EXPECT_EQ(port.ReadPacket(framing, kWaitForSent), "8976");

  // The length is passed explicitly because the data contains a zero byte, at which a plain
  // literal would end. Escape, line ends and 0xff must arrive without any translation.
  std::string bytes("\x1b@\r\n\x00\xff", 6);
  port.Write(bytes);
  EXPECT_EQ(device.Receive(bytes.size()), bytes);

  // Settings change on the open port.
  port.SetSettings({.port = device.slave(), .baudRate = 19200, .stopBits = StopBits::Two, .parity = Parity::Space});
  EXPECT_TRUE(port.IsOpen());
  port.Close();
  EXPECT_THROW(port.Write("x"), SerialError);
}

TEST(SerialPort, NamesSettingsAndFailures) {
  struct Case { const char* port; const char* device; };
  // COM numbers start at 1 and ttyS devices at 0, so COM2 is ttyS1. Names that do not fit the
  // pattern, like COMX, pass unchanged.
  const Case cases[] = {{"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"COMX", "COMX"}};
  for (const auto& c : cases) EXPECT_EQ(SerialDeviceName(c.port), c.device) << c.port;

  SerialPort missing({.port = "/dev/talvo-no-such-port"});
  try {
    missing.Open();
    FAIL() << "no SerialError";
  } catch (const SerialError& error) {
    EXPECT_NE(std::string(error.what()).find("/dev/talvo-no-such-port"), std::string::npos);
  }
  PseudoTerminal device;
  SerialPort odd({.port = device.slave(), .baudRate = 14400});
  // The constructor accepts the unusual baud rate; Open is what refuses it, and must leave the
  // port closed.
  EXPECT_THROW(odd.Open(), SerialError);
  EXPECT_FALSE(odd.IsOpen());
  // A start string may be empty but a stop string may not, because the end of a packet could never
  // be found.
  EXPECT_THROW(PacketFraming("\x02", ""), SerialError);
}
