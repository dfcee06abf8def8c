#pragma once

#include <QString>

// This computer, for the files beside the program that a sync tool carries
// to other computers: what one computer writes is named after it, so two
// computers never write a file of the same name. The same for every copy of
// the program on one computer and across its restarts.
class ComputerId {
public:
    // Eight lowercase hexadecimal digits, from the system's machine id (or
    // the host name where there is none); nothing of either can be read
    // back from it.
    static QString Current();
    // Whether text is such an id.
    static bool IsId(QStringView text);
};
