#include "IndexTexts.h"

#include "SharedPiece.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

int Digits(qsizetype n) {
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// Where n's digits begin in "0123456789101112...": past every number of
// fewer digits, then past the numbers of as many digits below n.
qsizetype Start(qsizetype n) {
    const int digits = Digits(n);
    qsizetype start = 0;
    qsizetype first = 0; // the smallest number with d digits
    qsizetype next = 10; // the smallest number with d + 1 digits
    for (int d = 1; d < digits; ++d) {
        start += (next - first) * d;
        first = next;
        next *= 10;
    }
    return start + (n - first) * digits;
}

} // namespace

void IndexTexts::Reserve(qsizetype count) {
    if (count <= count_)
        return;
    count = std::max<qsizetype>(count, 1024);
    QByteArray digits(Start(count), Qt::Uninitialized);
    char* out = digits.data();
    for (qsizetype n = 0; n < count; ++n)
        out = std::to_chars(out, digits.data() + digits.size(), n).ptr;
    digits_ = std::move(digits);
    count_ = count;
}

QByteArray IndexTexts::Of(qsizetype n) {
    // With a quarter to spare, so that a catalogue that grows by a record
    // at a time does not make a block each time.
    if (n >= count_)
        Reserve(n + 1 + n / 4);
    return SharedPiece::Of(digits_, QByteArrayView(digits_).sliced(Start(n), Digits(n)));
}
