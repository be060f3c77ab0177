#pragma once
// Reversible scrambling of the two passwords kept in option files, so that neither can be read at a
// glance in the INI text: the database password is byte-shifted, the SMTP password is scrambled
// with a running 16-bit key. This is concealment, not encryption.
//
// Code page. Both routines work on the password converted to Windows-1252, one byte per character;
// a character the code page lacks becomes "?". The five bytes Windows-1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number, so every byte has one
// character and back. Scrambled texts hold one QChar per byte, with values 0 to 255; reading a
// scrambled text takes a QChar up to 255 as that byte and any other character through the code page.
//
// Storage. A scrambled text may contain the bytes 0, "=", CR and LF, which an INI line cannot hold.
// EncodeForIni writes the scrambled bytes as upper-case hexadecimal, two digits per byte, and
// DecodeFromIni reads them back byte for byte. A stored value that is not hexadecimal of even
// length (upper or lower case) is taken as the scrambled text itself, as when someone typed the
// value into the file; such a typed value that happens to look like hexadecimal is read as hex.
//
// The parameters below are the program's own: option files written with other values do not read
// back.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

constexpr quint8 kPasswordShift = 17;
constexpr quint16 kPasswordScrambleKey = 0x5A3C;
constexpr quint16 kScrambleMultiplier = 52845;
constexpr quint16 kScrambleAddend = 22719;

// The character Windows-1252 puts in place of one it cannot encode.
constexpr char kCodePageSubstitute = '?';

// The text in Windows-1252, one byte per character (per code point for characters beyond UTF-16's
// first plane); characters outside the code page become kCodePageSubstitute.
QByteArray TextToCodePage(const QString& text);
// The Windows-1252 bytes as text; every byte maps to exactly one character.
QString CodePageToText(const QByteArray& bytes);

// Every byte b becomes (b + shift) mod 256.
QString ShiftText(const QString& text, quint8 shift);
// Every byte b becomes (b - shift) mod 256; the inverse of ShiftText.
QString UnshiftText(const QString& text, quint8 shift);

// Each byte p becomes c = p XOR (high byte of the state); the state starts at key and advances as
// state := (state + c) * kScrambleMultiplier + kScrambleAddend, mod 65536.
QString ScrambleText(const QString& text, quint16 key);
// The inverse of ScrambleText: the same state sequence, advanced with each scrambled byte.
QString UnscrambleText(const QString& text, quint16 key);

// The database password (machine file key "DBPassword").
QString ShiftPassword(const QString& password);
QString UnshiftPassword(const QString& shifted);
// The SMTP password (shared options key "EMailPassword").
QString ScramblePassword(const QString& password);
QString UnscramblePassword(const QString& scrambled);

// A scrambled text as it is written to an INI line, and back (see Storage above).
QString EncodeForIni(const QString& scrambled);
QString DecodeFromIni(const QString& stored);
