#pragma once
// Employee passwords as the database keeps them: an Argon2id hash in libsodium's string form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), which carries its own salt and cost.
//
// Databases written by older versions hold the passwords as typed. Such a plain-text value is still
// accepted (compared exactly) and replaced by its hash at the next successful login.
//
// An empty password stays empty: there is nothing to hide, and an empty column keeps saying that
// the employee has no password (an empty entry matches it).

#include <QString>

// The Argon2id hash of the password (its UTF-8 bytes). Throws TError when the hash cannot be made
// (libsodium unavailable, out of memory).
QString HashPassword(const QString& password);
// Whether the stored value is a hash made by HashPassword rather than a plain-text password.
bool IsPasswordHash(const QString& stored);
// Whether the entry matches the stored value, a hash or a plain-text password. The entry is
// compared as given: callers trim what the user typed.
bool PasswordMatches(const QString& stored, const QString& entry);
// What is stored for a new password: its hash, or empty for an empty password.
QString StoredPasswordFor(const QString& password);
