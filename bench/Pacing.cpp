/*
 * Measures a program in a pseudo-terminal by differences: output position, processor time and
 * context switches are read before and after a stretch of keys or silence and subtracted.
 * PacedKeys does this for a paced run of keys. PacedBeside alternates it between two sessions and
 * folds the parts into one result for each. Output still pending when a measurement begins counts
 * towards it, so a session should be quiet first.
 */
#include "bench/Pacing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "bench/ProcessCounters.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative: a moment already past gives 0, so a late key is followed by no wait.
int MsUntil(Clock::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

}  // namespace

double BytesFor(testsupport::PtySession& s, const std::string& key) {
  const std::size_t mark = s.Mark();
  s.Send(key);
  // The first byte is awaited before the quiet, or the silence before a slow answer would pass for
  // its end.
  s.WaitFor([&] { return s.Mark() > mark; }, 2000);
  s.WaitQuiet(40, 2000);
  return static_cast<double>(s.Mark() - mark);
}

Idle IdleFor(testsupport::PtySession& s, int seconds) {
  Idle idle;
  // Also keeps the divisions by `seconds` below from dividing by zero.
  if (seconds <= 0) return idle;
  const double cpu = CpuNs(s.Pid());
  const long switches = ContextSwitches(s.Pid());
  const std::size_t mark = s.Mark();
  s.Pump(seconds * 1000);
  idle.wakeups = static_cast<double>(ContextSwitches(s.Pid()) - switches) / seconds;
  // Nanoseconds used over nanoseconds elapsed: 50 ms of processor time in 10 s is 0.5.
  idle.cpuPct = (CpuNs(s.Pid()) - cpu) / (seconds * 1e9) * 100;
  idle.bytes = static_cast<double>(s.Mark() - mark);
  return idle;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // An even count takes the mean of the middle two: 1, 2, 4, 10 gives 3.
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Five values at p = 50 give 2.5, rounded up to rank 3, index 2; the clamp keeps p = 0 on the
  // first value.
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

PerKey PacedKeys(testsupport::PtySession& s, const std::vector<std::string>& keys, int paceMs) {
  PerKey k;
  std::vector<double> each;
  const double cpu = CpuNs(s.Pid());
  const long switches = ContextSwitches(s.Pid());
  auto next = Clock::now();
  for (const std::string& key : keys) {
    // Counted from the previous due time, not from now, so delays do not add up over the run.
    next += std::chrono::milliseconds(paceMs);
    const std::size_t mark = s.Mark();
    s.Send(key);
    // Read until the next key is due: the answer, and anything after it.
    if (!s.WaitFor([&] { return s.Mark() > mark; }, MsUntil(next))) k.answered = false;
    s.Pump(MsUntil(next));
    each.push_back(static_cast<double>(s.Mark() - mark));
  }
  // The divisor of the means, so `keys` must not be empty.
  const double n = static_cast<double>(keys.size());
  k.bytes = std::accumulate(each.begin(), each.end(), 0.0) / n;
  k.medianBytes = Median(each);
  k.cpuUs = (CpuNs(s.Pid()) - cpu) / 1000 / n;
  k.wakeups = static_cast<double>(ContextSwitches(s.Pid()) - switches) / n;
  return k;
}

namespace {

// Each round weighs the same in the means, even a shorter last one.
PerKey Combine(const std::vector<PerKey>& rounds) {
  PerKey k;
  std::vector<double> cpu, medians;
  for (const PerKey& r : rounds) {
    k.bytes += r.bytes / static_cast<double>(rounds.size());
    k.wakeups += r.wakeups / static_cast<double>(rounds.size());
    k.answered = k.answered && r.answered;
    cpu.push_back(r.cpuUs);
    medians.push_back(r.medianBytes);
  }
  k.cpuUs = Median(cpu);
  k.medianBytes = Median(medians);
  return k;
}

}  // namespace

Beside PacedBeside(testsupport::PtySession& s, const std::vector<std::string>& keys,
                   testsupport::PtySession& beside, const std::string& besideKey, int paceMs,
                   int rounds) {
  std::vector<PerKey> ours, theirs;
  // Rounded up, so there are never more than `rounds` parts: 10 keys in 4 rounds go as 3, 3, 3 and
  // 1.
  const std::size_t part =
      (keys.size() + static_cast<std::size_t>(rounds) - 1) / static_cast<std::size_t>(rounds);
  for (std::size_t at = 0; at < keys.size(); at += part) {
    const std::vector<std::string> these(
        keys.begin() + static_cast<std::ptrdiff_t>(at),
        keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), at + part)));
    ours.push_back(PacedKeys(s, these, paceMs));
    theirs.push_back(PacedKeys(beside, std::vector<std::string>(these.size(), besideKey), paceMs));
  }
  return {Combine(ours), Combine(theirs)};
}

std::vector<double> EchoesAfterIdle(testsupport::PtySession& s, const std::string& key,
                                    const std::string& undo, int count, int idleMs) {
  std::vector<double> ms;
  for (int k = 0; k < count; ++k) {
    // This also reads what the previous `undo` drew, before the mark is taken.
    s.WaitQuiet(idleMs, 10 * idleMs);
    const std::size_t mark = s.Mark();
    const auto sent = Clock::now();
    s.Send(key);
    // The reader sleeps in poll until the answer comes: spinning on the pseudo-terminal instead
    // slows the answer it times.
    while (s.Mark() == mark &&
           std::chrono::duration<double, std::milli>(Clock::now() - sent).count() < 2000) {
      s.PumpNext(100);
    }
    // A key unanswered after 2 s ends the series, so the result can hold fewer than `count` times.
    if (s.Mark() == mark) break;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    if (!undo.empty()) s.Send(undo);
  }
  return ms;
}

}  // namespace bench
