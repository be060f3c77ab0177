/*
 * Two e-mail tests of different strictness and a host-name test, each a plain scan of the
 * characters with no lookup.
 */
#include "util/addresses.h"

#include <QStringList>
#include <algorithm>

namespace {

bool IsAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsEmailAddressPart(const QString& part)
{
    return std::all_of(part.begin(), part.end(), [](QChar c) {
        return IsAsciiLetterOrDigit(c) || c == u'-' || c == u'.' || c == u'_';
    });
}

bool ContainsAny(const QString& text, const QStringList& fragments)
{
    return std::any_of(fragments.begin(), fragments.end(),
                       [&text](const QString& fragment) { return text.contains(fragment); });
}

} // namespace

bool IsValidEmailAddress(const QString& text)
{
    const qsizetype at = text.indexOf(u'@');
    // A ".." anywhere fails. The split is at the first "@", so a second "@" lands in the domain
    // and fails its character test.
    if (at < 0 || text.contains(QStringLiteral("..")))
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (local.isEmpty() || domain.size() < 4)
        return false;
    const qsizetype dot = domain.indexOf(u'.');
    if (dot < 0 || dot >= domain.size() - 2)
        return false;
    return IsEmailAddressPart(local) && IsEmailAddressPart(domain);
}

bool IsInvalidEmailAddress(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    static const QStringList forbidden = {QStringLiteral(" "), QStringLiteral("ä"), QStringLiteral("ö"),
                                          QStringLiteral("ü"), QStringLiteral("ß"), QStringLiteral("["),
                                          QStringLiteral("]"), QStringLiteral("("), QStringLiteral(")"),
                                          QStringLiteral(":"), QStringLiteral("..")};
    // The text is lowered first so that capital umlauts are caught as well.
    if (ContainsAny(text.toLower(), forbidden))
        return true;
    const qsizetype at = text.indexOf(u'@');
    // Exactly one "@", neither first nor last.
    if (at <= 0 || at == text.size() - 1 || text.indexOf(u'@', at + 1) >= 0)
        return true;
    const QString domain = text.mid(at + 1);
    const qsizetype dot = domain.indexOf(u'.');
    return domain.size() < 2 || dot <= 0 || dot == domain.size() - 1;
}

bool IsValidHostName(const QString& text)
{
    const QString lower = text.toLower();
    // The empty text passes, since all_of over no characters is true.
    return std::all_of(lower.begin(), lower.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
    });
}
