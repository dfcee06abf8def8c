#pragma once

#include "Exception.h"

// A folder that cannot be entered or listed; the message follows the
// operating-system error code, as users of the original program know it.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int Code() const { return code_; }

    static QString MessageFor(int code);
    // Maps an errno value to the code the message table speaks of.
    static int CodeFromErrno(int err);

private:
    int code_;
};
