// The portable number text must give the bytes std::to_chars and std::from_chars give, since
// the web build (whose library lacks them) writes the same dumps and reads the same scripts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/json.h"
#include "platform/number_text.h"

namespace {

std::string to_chars_text(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

TEST(NumberText, AwkwardNumbersAreWrittenAsToCharsWritesThem) {
  struct Case {
    double v;
    const char* text;
  };
  const double third = 1.0 / 3;
  const Case cases[] = {
      {0.1, "0.1"},
      {1e21, "1e+21"},
      {-0.0, "-0"},
      {third, "0.3333333333333333"},
      {9007199254740993.0, "9007199254740992"},         // 2^53 + 1 rounds to 2^53
      {1428547813435902208.0, "1428547813435902208"},  // whole numbers keep every digit
      {123456789012345680000.0, "123456789012345683968"},
      {5e-324, "5e-324"},                               // the smallest subnormal
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {1e-7, "1e-07"},
      {0.001, "0.001"},
      {1e22, "1e+22"},
      {1500, "1500"},
      {-2.5, "-2.5"},
      {270.35, "270.35"},         // a touch position
      {16.666666666666668, "16.666666666666668"},  // a frame's milliseconds
      {0.016666666666666666, "0.016666666666666666"},
      {std::ldexp(1.0, 100), "1.2676506002282294e+30"},  // a power of two (lopsided interval)
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mc::shortest_number(c.v), c.text) << c.text;
    EXPECT_EQ(mc::shortest_number(c.v), to_chars_text(c.v)) << c.text;
  }
  EXPECT_EQ(mc::json_number(-0.0), "0");
  EXPECT_EQ(mc::json_number(0.1), "0.1");
  EXPECT_EQ(mc::json_number(std::nan("")), "null");
}

// Random bit patterns cover every exponent; the scaled integers and powers of two are the
// values near the choice between plain and scientific and near lopsided rounding intervals.
TEST(NumberText, AgreesWithToCharsOnManyNumbers) {
  std::mt19937_64 random(20261224);
  int mismatches = 0;
  auto check = [&](double v) {
    if (!std::isfinite(v)) return;
    const std::string got = mc::shortest_number(v), want = to_chars_text(v);
    if (got != want && ++mismatches <= 10) ADD_FAILURE() << want << " written as " << got;
  };
  for (int i = 0; i < 15000; ++i) {
    const uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    check(v);
    const double scaled = std::ldexp(double(random() % 100000000) / double(1 + random() % 1000),
                                     int(random() % 140) - 70);
    check(scaled);
    check(std::round(scaled * 100) / 100);
  }
  for (int e = -1074; e < 1024; ++e) {
    const double p = std::ldexp(1.0, e);
    check(p);
    check(std::nextafter(p, 0.0));
    check(std::nextafter(p, 2 * p));
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(NumberText, ReadsWhatFromCharsReadsAndRefusesTheRest) {
  const char* texts[] = {"0.1",   "1e21", "-0",     "-0.0", ".5",     "5.",    "00012", "1E-7",
                         "1e",    "1e+",  "+1",     " 1",   "1 ",     "0x10",  "inf",   "nan",
                         "-",     "",     ".",      "1.2.3", "1e5e5", "1e-400", "1e400", "4.9e-324",
                         "2e-324", "1e-310", "0e999999", "123456789012345678901234567890", "-.5e-3"};
  for (const char* t : texts) {
    const size_t n = std::strlen(t);
    double want = 42, got = 42;
    auto r = std::from_chars(t, t + n, want);
    const bool want_ok = r.ec == std::errc() && r.ptr == t + n && std::isfinite(want);
    EXPECT_EQ(mc::parse_number(t, got), want_ok) << '"' << t << '"';
    if (want_ok) EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t;
    else EXPECT_EQ(got, 42) << "a refused text leaves the number alone: " << t;
  }
}

TEST(NumberText, WrittenNumbersReadBackExactly) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 5000; ++i) {
    const double v = std::ldexp(double(random() % 1000000007), int(random() % 200) - 100);
    double back = 0;
    ASSERT_TRUE(mc::parse_number(mc::shortest_number(v), back)) << v;
    EXPECT_EQ(back, v);
  }
}

}  // namespace
