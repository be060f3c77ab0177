/*
 * Keeps the security switch in step with the general shared record through the general transfer
 * file. Refreshing writes any fetched record text over that file, then reads the switch from it.
 * Updating sets the key in the file, then sends the file's whole text back as the record.
 */
#include "config/secure.h"

#include "config/config.h"
#include "config/shared_options.h"
#include "platform/ini_file.h"

TSecure* Secure = nullptr;

namespace {

const QString kOptions = QStringLiteral("Options");
const QString kSecurity = QStringLiteral("Security");

// The general record belongs to nobody's division.
QString GeneralTransferFile()
{
    return Config->TransferFileName(QString());
}

} // namespace

void TSecure::RefreshSecurity()
{
    const QString transferFile = GeneralTransferFile();
    const TSharedOptions fetched = ReadSharedOptions(QString());
    if (!fetched.Text.isEmpty()) {
        TIniFile received;
        received.SetText(fetched.Text);
        // The general record may carry the mail password.
        received.Save(transferFile, true);
    }
    Security = TIniFile(transferFile).ReadBool(kOptions, kSecurity, false);
}

void TSecure::UpdateSecurity()
{
    const QString transferFile = GeneralTransferFile();
    TIniFile ini = SharedOptionsToUpdate(transferFile, QString());
    ini.WriteBool(kOptions, kSecurity, Security);
    // The file is saved before the send, so a store failure still leaves the new switch on disk.
    ini.Save(transferFile, true);
    WriteSharedOptions(ini.Text(), QString());
}
