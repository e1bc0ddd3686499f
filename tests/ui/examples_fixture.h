// The bundled example projects, for the screen tests.
#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

inline QString Example(const char* name)
{
    return QStringLiteral(MORVIK_SOURCE_DIR "/examples/") + QString::fromLatin1(name);
}

// A writable copy of an example at to, replacing what was there.
inline QString CopyExample(const char* example, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(Example(example), to)) qFatal("cannot copy %s", example);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}
