#pragma once
// A failure a window command ends with, carried as FailureError (the
// window's error box words it from its kind and fields) and worded once
// more for a catch that knows nothing of kinds: its what() is the text the
// error box shows.
#include <string>

#include "base/Failure.h"
#include "words/FailureWords.h"

namespace zandor::form {

class WordedFailure : public FailureError {
public:
    explicit WordedFailure(Failure f) : FailureError(std::move(f)), text_(FailureText(failure, FaultReader::Window)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

} // namespace zandor::form
