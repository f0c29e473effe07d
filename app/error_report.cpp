/*
 * Turns an engine status into window text, choosing the decoding by the status code, and passes
 * errors to the context's prompts.
 */
#include "error_report.h"

#include "qt_text.h"

namespace velmora {

QString errorText(const Status& status) {
  return status.code() == Status::Code::kIoError ? fromPathBytes(status.message())
                                                 : fromBytes(status.message());
}

void reportError(WindowContext& context, const Status& status) {
  if (!status.isOk()) {
    context.prompts.error(context.window, errorText(status));
  }
}

}  // namespace velmora
