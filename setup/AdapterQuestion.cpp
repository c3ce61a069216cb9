#include "setup/AdapterQuestion.h"

#include <string>

#include "console/Console.h"
#include "console/Keys.h"
#include "graphics/Interface.h"
#include "runtime/Files.h"
#include "runtime/Replace.h"
#include "runtime/StaleTemporaries.h"

namespace setup {
namespace {
constexpr std::uint16_t kModule = runtime::modules::kAdapterQuestion;
}  // namespace

std::int16_t AdapterCode = 0;
std::uint8_t AnswerKey;

void SetSmallFont(int size) {
  graphics::SetTextFont(graphics::kSmallFont, 0, size);
}

void AskAdapter() {
  // A killed run's temporary files go once the question shows, so that neither the question
  // nor the answer's save waits for a look through a large directory.
  runtime::RemoveStaleTemporariesLater("qel.ini");
  graphics::SetDrawColor(15);
  SetSmallFont(5);
  graphics::DrawTextAt(60, 2, "SETUP");
  graphics::SetDrawColor(14);
  SetSmallFont(5);
  graphics::DrawTextAt(30, 20, "Do you have a...");
  graphics::DrawTextAt(30, 50, "1. Hercules Screen");
  graphics::DrawTextAt(30, 65, "2. CGA Screen");
  graphics::DrawTextAt(30, 80, "3. EGA Screen");
  graphics::DrawTextAt(30, 95, "4. VGA Screen");
  graphics::DrawTextAt(20, 120, "Select by number...");

  // Every byte is a key of its own: the 0 of an extended key is ignored, its scan code is not.
  do {
    AnswerKey = console::ReadKey();
  } while (AnswerKey != '1' && AnswerKey != '2' && AnswerKey != '3' && AnswerKey != '4' &&
           AnswerKey != console::keys::kEsc);
  if (AnswerKey != console::keys::kEsc) AdapterCode = static_cast<std::int16_t>(AnswerKey - '0');

  runtime::Replacement ConfigFile;
  runtime::CheckIo(runtime::BeginReplace(ConfigFile, "qel.ini", 07777, runtime::Devices::kWritten),
                   QEL_PLACE);
  runtime::CheckIo(runtime::WriteReplace(ConfigFile, std::to_string(AdapterCode)), QEL_PLACE);
  runtime::CheckIo(runtime::CommitReplace(ConfigFile), QEL_PLACE);
}

}  // namespace setup
