#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The root of every failure the program reports to the user. The message is
// the text shown in the error box, exactly as the user reads it.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
