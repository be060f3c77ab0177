#pragma once
// The organisation-wide security switch. It lives in the general shared option record (the one of
// users without a division), key [Options] Security, so every computer and every division sees the
// same value; on disk it passes through the general transfer file.

class TSecure
{
public:
    // Users log in with their employee ID and password and see what their level allows; off,
    // everybody works as the administrator.
    bool Security = false;

    // Reads the switch from the general record (through the general transfer file). Without a
    // database the transfer file on disk decides; without one, security is off.
    void RefreshSecurity();
    // Stores the switch in the general transfer file, keeping everything else the general options
    // hold (the file, or the stored record when no file is on disk), and sends the file as the
    // general record. Database and file errors reach the caller.
    void UpdateSecurity();
};

// The security switch of the running program; created and destroyed with the configuration.
extern TSecure* Secure;
