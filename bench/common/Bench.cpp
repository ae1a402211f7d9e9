#include "Bench.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

constexpr int NameWidth = 64;

// "ratio 0.55x".
std::string Ratio(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "ratio %.2fx", ratio);
  return text;
}

std::string Kept(double value, Limit limit, const char* unit) {
  char text[96];
  std::snprintf(text, sizeof text, " (%s: at most %.2f%s, %s)", limit.kind, limit.atMost, unit,
                value <= limit.atMost ? "kept" : "NOT kept");
  return text;
}

const char* Kind(const std::vector<double>& samples) {
  return samples.size() == 1 ? "one run" : "median";
}

// Name, kind and duration in columns, then what the duration is against (a ratio, a share).
void Line(const std::string& name, const char* kind, double ns, const std::string& against) {
  std::printf("%-*s %-8s %10s", NameWidth, name.c_str(), kind, FormatDuration(ns).c_str());
  if (!against.empty()) {
    std::printf("   %s", against.c_str());
  }
  std::printf("\n");
  std::fflush(stdout);
}

} // namespace

// Taken by value because nth_element reorders the samples, while callers still pair theirs by
// round. An even count gives the upper middle value, not a mean: 4, 1, 3, 2 gives 3.
double Median(std::vector<double> samples) {
  if (samples.empty()) {
    return 0.0;
  }
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

std::vector<double> Remainder(const std::vector<double>& total,
                              const std::vector<std::vector<double>>& parts) {
  std::vector<double> rest = total;
  for (const auto& part : parts) {
    // Rounds beyond the end of a shorter part keep their value unreduced.
    for (std::size_t i = 0; i < rest.size() && i < part.size(); ++i) {
      rest[i] -= part[i];
    }
  }
  return rest;
}

double PairedRatio(const std::vector<double>& samples, const std::vector<double>& reference) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < samples.size() && i < reference.size(); ++i) {
    // Rounds with a zero reference are left out; if none remain, Median gives 0.
    if (reference[i] > 0.0) {
      ratios.push_back(samples[i] / reference[i]);
    }
  }
  return Median(std::move(ratios));
}

std::string FormatDuration(double ns) {
  struct Unit {
    double scale;
    const char* name;
  };
  constexpr Unit units[] = {{1e9, "s"}, {1e6, "ms"}, {1e3, "us"}, {1.0, "ns"}};
  const double magnitude = std::fabs(ns);
  for (const Unit& unit : units) {
    // The second test catches zero and anything below 1 ns, so the last unit always matches. 1500
    // ns stops at us and prints as 1.50 us.
    if (magnitude >= unit.scale || unit.scale == 1.0) {
      const double value = ns / unit.scale;
      // Three significant digits: 850 ns, 12.3 us, 4.56 ms, 22.0 s.
      const int decimals = std::fabs(value) >= 100.0 ? 0 : std::fabs(value) >= 10.0 ? 1 : 2;
      char text[48];
      std::snprintf(text, sizeof text, "%.*f %s", unit.scale == 1.0 ? 0 : decimals, value, unit.name);
      return text;
    }
  }
  return {};
}

void Report(const std::string& name, double medianNs, double referenceNs) {
  Line(name, "median", medianNs, referenceNs > 0.0 ? Ratio(medianNs / referenceNs) : std::string());
}

void ReportOneRun(const std::string& name, double ns, double referenceNs) {
  Line(name, "one run", ns, referenceNs > 0.0 ? Ratio(ns / referenceNs) : std::string());
}

void ReportPaired(const std::string& name, const std::vector<double>& samples,
                  const std::vector<double>& reference) {
  Line(name, Kind(samples), Median(samples),
       reference.empty() ? std::string() : Ratio(PairedRatio(samples, reference)));
}

void ReportPaired(const std::string& name, const std::vector<double>& samples,
                  const std::vector<double>& reference, Limit limit) {
  const double ratio = PairedRatio(samples, reference);
  Line(name, Kind(samples), Median(samples), Ratio(ratio) + Kept(ratio, limit, "x"));
}

void ReportShareOf(const std::string& name, const std::vector<double>& total, const std::vector<double>& part,
                   std::optional<Limit> limit) {
  const std::vector<double> rest = Remainder(total, {part});
  const double share = PairedRatio(rest, total);
  char text[32];
  std::snprintf(text, sizeof text, "share %.3f", share);
  Line(name, Kind(total), Median(rest), text + (limit ? Kept(share, *limit, "") : std::string()));
}

void ReportShare(const std::string& name, const std::vector<double>& share,
                 const std::vector<double>& reference) {
  const double ratio = PairedRatio(share, reference);
  const double median = Median(share);
  const std::string ratioText =
      ratio > 0.0 ? Ratio(ratio) : std::string("ratio none measurable (below 0.00x)");
  Line(name, Kind(share), std::max(median, 0.0), ratioText);
}

namespace {
volatile const void* sink = nullptr;
}

void Consume(const void* value) {
  sink = value;
}

} // namespace bench
