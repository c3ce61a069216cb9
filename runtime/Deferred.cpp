#include "runtime/Deferred.h"

#include <utility>
#include <vector>

namespace runtime {
namespace {

std::vector<std::function<void()>> deferred;

}  // namespace

void DeferWork(std::function<void()> work) {
  deferred.push_back(std::move(work));
}

void RunDeferredWork() {
  // Work may put off more work; that waits for the next time.
  std::vector<std::function<void()>> now;
  now.swap(deferred);
  for (const std::function<void()>& work : now) work();
}

}  // namespace runtime
