/*
 * Builds a demo organisation from seed tables and index arithmetic, then writes it into a database
 * that holds no employees. TDemoPlan derives employees, clients, projects, tasks, phases, bookable
 * accounts and holidays from TDemoSize alone, so equal sizes give equal data. TDemoWriter then
 * inserts these through prepared TBoundInsert statements, in an order in which referenced rows
 * exist first, and generates weekly time, audit rows, expenses and invoices as it goes. Both
 * LoadDemoOrganisation overloads check the size and the absence of employees first.
 * SetUpDemoOnFirstRun creates an SQLite file, loads it and saves the machine settings, and drops
 * the database if any step throws.
 */
#include "tallyhour_db/demo_data.h"

#include "config/config.h"
#include "data/database_admin.h"
#include "data/dialect.h"
#include "data/password_hash.h"
#include "data/sql.h"
#include "util/errors.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The organisation in memory
// ---------------------------------------------------------------------------------------------

const QString kNorth = QStringLiteral("NORTH");
const QString kSouth = QStringLiteral("SOUTH");
// The division value of the internal project, which makes it available in both divisions.
const QString kAllDivisions = QStringLiteral("All");
const QString kAdministrator = QStringLiteral("Administrator");
const QString kInternalProject = QStringLiteral("INTERNAL");
const QString kTrainingProject = QStringLiteral("TRAINING");
const QString kMeetingTask = QStringLiteral("MEETING");
// Every booked day adds up to this many hours: holidays, vacation and sick days book it as a
// single row, and workdays split it across accounts.
constexpr double kHoursPerDay = 8.0; // the shared options' default
// Weeks this old and older are approved and invoiced; four weeks make one invoice.
constexpr int kFirstInvoicedWeek = 4;
// With 10 weeks, weeks 4 to 7 form block 0 and weeks 8 and 9 form block 1; weeks 0 to 3 are never
// invoiced.
constexpr int kWeeksPerInvoice = 4;

struct TPersonSeed
{
    const char* First;
    const char* Last;
};

// The first twenty people; bigger organisations reuse the names with a number in the ID.
const TPersonSeed kPeople[] = {
    {"Alice", "Morgan"}, {"David", "Okafor"},  {"Brian", "Walsh"},   {"Elena", "Rossi"},
    {"Carla", "Mendes"}, {"Frank", "Becker"},  {"Grace", "Liu"},     {"Henrik", "Larsen"},
    {"Irene", "Novak"},  {"James", "O'Neill"}, {"Karin", "Schmidt"}, {"Liam", "Murphy"},
    {"Maya", "Patel"},   {"Noah", "Fischer"},  {"Olivia", "Brown"},  {"Pedro", "Alves"},
    {"Quinn", "Taylor"}, {"Rosa", "Jiménez"},  {"Samuel", "Cohen"},  {"Tanja", "Kovač"},
};
// The count comes from the array, so added seeds extend naming and reuse with no other change.
constexpr int kPeopleSeeds = static_cast<int>(std::size(kPeople));

struct TClientSeed
{
    const char* ID;
    const char* Name;
    const char* Contact;
    const char* Address;
    const char* City;
    const char* State;
    const char* Country;
    const char* Postal;
    // The whole seed row is copied into TDemoClient, so numbered clients reuse a seed's contact,
    // address and phone.
    const char* Phone;
};

const TClientSeed kClients[] = {
    {"ACME", "Acme Manufacturing Ltd", "Janet Hughes", "12 Foundry Lane", "Sheffield", "South Yorkshire",
     "UK", "S1 2AB", "+44 114 496 0123"},
    {"BLUEHARBOUR", "Blue Harbour Logistics", "Tom Fletcher", "Pier 4", "Eastport", "", "UK", "EP4 9QT",
     "+44 20 7946 0321"},
    {"CITYCOUNCIL", "City Council of Eastport", "Mary O'Brien", "Town Hall Square", "Eastport", "", "UK",
     "EP1 1AA", "+44 20 7946 0999"},
    {"DELTA", "Delta Pharmaceuticals AB", "Sven Ek", "Kungsgatan 8", "Uppsala", "", "Sweden", "753 21",
     "+46 18 123 456"},
    {"NORDLYS", "Nordlys Energi AS", "Ingrid Bø", "Storgata 1", "Tromsø", "Troms", "Norway", "9008",
     "+47 77 60 00 00"},
};
// Clients beyond this count get numbered IDs but cycle through these seeds for their other fields.
constexpr int kClientSeeds = static_cast<int>(std::size(kClients));

struct TProjectSeed
{
    const char* ID; // short, so that the task and phase IDs built on it stay within 15 characters
    const char* Description;
};

const TProjectSeed kClientProjects[] = {
    {"WMS", "Warehouse system upgrade"},      {"WEB", "Website redesign"},
    {"ROUTES", "Route planning study"},       {"AUDIT", "Annual audit support"},
    {"LABDATA", "Laboratory data migration"}, {"NETWORK", "Network refresh"},
    {"CRM", "Customer database roll-out"},    {"SAFETY", "Safety training material"},
};
// Projects beyond these seeds get numbered IDs and descriptions.
constexpr int kClientProjectSeeds = static_cast<int>(std::size(kClientProjects));

// The empty entry is still written as empty text on account rows, because AddTime writes NULL only
// for rows without an account.
const char* const kComments[] = {
    "Weekly status meeting",
    "Requirements workshop",
    "Fixed reported defects",
    "Reviewed the client's change request",
    "",
    "Site visit: Tromsø depot",
    "Test plan; regression run",
    "Documentation \"as built\"",
};
// CommentFor cycles through the comments modulo this count.
constexpr int kCommentCount = static_cast<int>(std::size(kComments));

struct TExpenseSeed
{
    const char* Type;
    const char* Description; // of the type
    const char* Item;        // of an expense of the type
    // The amount every expense of this type carries; it does not vary by week.
    double Amount;
};

// Expenses and the ExpenseTypes rows both index this table, so every type written here can be
// booked.
const TExpenseSeed kExpenseTypes[] = {
    {"MILEAGE", "Mileage", "Mileage to the client's site", 42.30},
    {"MEALS", "Meals", "Lunch with the client", 18.75},
    {"HOTEL", "Hotel", "Hotel, two nights", 236.00},
    {"FARES", "Train and air fares", "Train ticket", 89.40},
    {"SUPPLIES", "Office supplies", "Printer paper", 12.99},
};

// One row of the Employees table as planned. Index 0 of Employees is the Administrator, and demo
// employee k is at k + 1.
struct TDemoEmployee
{
    QString ID;
    QString Name;
    QString Division;
    QString Level;
    QString Manager;
    QString EMail;
    QString ShiftID;
    // The division's first letter, a dash and 100, 110 or 120, as built in DemoEmployee.
    QString DeptNo;
    // The stored form from StoredPasswordFor, not the plain password.
    QString Password;
    double Rate = 0;
    double BankedTime = 0;
    double HolidayTime = 0;
    // 1 for ordinary users with k % 7 == 6; such employees get no vacation, sick or overtime rows
    // and a holiday time of 0.
    int Type = 0;
    // False only for the one employee MarkLeaver picks.
    bool Active = true;
};

struct TDemoClient
{
    QString ID;
    QString Name;
    TClientSeed Seed;
    // Written as the client's rate; it does not feed project or task rates.
    double Rate = 0;
    // Copied into each of the client's projects, where AddWorkday uses it to decide on overtime.
    bool AllowOvertime = false;
};

struct TDemoProject
{
    QString ID;
    QString Description;
    QString Client;
    QString Division;
    double Rate = 0;
    // 40 for every third client project, counted from the first, and 0 otherwise.
    double DepositHours = 0;
    bool Active = true;
    bool AllowsOvertime = false; // its client does
};

struct TDemoTask
{
    QString ID;
    QString Description;
    QString Project;
    double Rate = 0;
    bool Active = true;
};

struct TDemoPhase
{
    QString ID;
    QString Description;
    // Empty for the three general phases; set to the design task for sign-off phases.
    QString Task;
};

// One account combination an employee books hours to.
struct TDemoAccount
{
    QString Client;
    QString Project;
    QString Task;
    QString Phase;
    // An action ID from the fixed list in PlanAssignments, or empty for every fourth employee.
    QString Action;
    // The index into TDemoPlan::Projects: 0 for the internal project and 1 for training. AddTime
    // uses it to pick which approved rows are project-approved.
    int ProjectIndex = 0;
    // True only for client-project accounts whose client allows overtime; AddWorkday books
    // overtime only on such an account.
    bool AllowsOvertime = false;
};

struct TDemoHoliday
{
    QDate Date;
    QString Name;
    // Each holiday is planned once per division, so days both divisions keep appear twice, once
    // with each division ID.
    QString Division;
};

// The seed literals are UTF-8 in the source, so accented names decode correctly.
QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The number is padded to five digits: Numbered("C", 7) gives "C00007".
QString Numbered(const QString& prefix, int number)
{
    return prefix + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

// A null QVariant that keeps the date type, so the driver binds a typed NULL.
QVariant NullDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}

// A null QVariant that keeps the double type, for NULL rates and costs.
QVariant NullNumber()
{
    return QVariant(QMetaType::fromType<double>());
}

// An invalid date becomes a typed NULL instead of an invalid date value.
QVariant OptionalDate(const QDate& date)
{
    return date.isValid() ? QVariant(date) : NullDate();
}

// Gregorian Easter Sunday (the anonymous algorithm).
QDate EasterSunday(int year)
{
    // The intermediate names follow the algorithm's usual letters. Only month and day on the last
    // line are used: when h + l - 7m + 114 is 123, month is 123 / 31 = 3 and day is 123 % 31 + 1 =
    // 31.
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // The offset of 114 keeps month at 3 or 4, so the result is always in March or April.
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

// The nth Monday of a month (n = -1: the last one).
QDate MondayOfMonth(int year, int month, int n)
{
    if (n < 0) {
        // Starts from the month's last day, whose number comes from daysInMonth.
        QDate last(year, month, QDate(year, month, 1).daysInMonth());
        // Steps back to a Monday: if the last day is a Sunday (7), it goes back (7 - 1 + 7) % 7 =
        // 6 days.
        return last.addDays(-((last.dayOfWeek() - Qt::Monday + 7) % 7));
    }
    const QDate first(year, month, 1);
    // If the 1st is a Wednesday (3), n = 1 adds (1 - 3 + 7) % 7 = 5 days, giving the 6th; n = 2
    // adds 7 more.
    return first.addDays((Qt::Monday - first.dayOfWeek() + 7) % 7 + 7 * (n - 1));
}

// Everything the demo consists of but the time, which is written as it is generated.
class TDemoPlan
{
public:
    explicit TDemoPlan(const TDemoSize& size) : size_(size)
    {
        // Qt numbers Monday as 1, so a Thursday (4) steps back 3 days to its Monday.
        thisMonday_ = size.Today.addDays(1 - size.Today.dayOfWeek());
        // The order matters: projects take clients from Clients, tasks and phases come from
        // Projects, assignments need both, and holidays use WeekStart, which needs thisMonday_.
        PlanEmployees();
        PlanClients();
        PlanProjects();
        PlanTasksAndPhases();
        PlanAssignments();
        PlanHolidays();
    }

    const TDemoSize& Size() const { return size_; }
    // Week 0 is the current week and larger numbers go back in time; a negative week looks ahead,
    // as WriteLeaveRequests does with -2.
    QDate WeekStart(int week) const { return thisMonday_.addDays(-7 * week); }

    std::vector<TDemoEmployee> Employees; // the Administrator first, then every demo employee by index
    std::vector<TDemoClient> Clients;
    std::vector<TDemoProject> Projects;
    std::vector<TDemoTask> Tasks;
    std::vector<TDemoPhase> Phases;
    // Indexed by demo index k. PlanAssignments always adds the internal meeting account, so no
    // inner list is empty.
    std::vector<std::vector<TDemoAccount>> Accounts; // per demo employee
    // Indexed by demo index k, and always starting with the meeting task. Unlike Accounts, each
    // task appears once.
    std::vector<std::vector<QString>> AssignedTasks; // per demo employee
    std::vector<TDemoHoliday> Holidays;
    std::vector<QString> BilledClients; // clients some employee books to, in invoice order

    // The + 1 skips the Administrator; k must be below the planned number of employees.
    const TDemoEmployee& Demo(int k) const { return Employees[static_cast<size_t>(k) + 1]; }
    // A demo employee's ID when the organisation is big enough to have that employee.
    QString DemoIDOrNone(int k) const { return k < size_.Employees ? Demo(k).ID : QString(); }
    // Parity decides the division, so demo employees 0 and 1 are the two division administrators.
    QString DivisionOf(int k) const { return k % 2 == 0 ? kNorth : kSouth; }
    bool IsHoliday(const QDate& date, const QString& division) const
    {
        // Looks the day up by Julian day number and division, so holidays of the other division do
        // not count.
        return holidaySet_.count({date.toJulianDay(), division}) > 0;
    }

private:
    // Levels by index: the two division administrators, two managers (M) in every ten, two team
    // leaders (T) in every twenty, the rest ordinary users.
    static QString LevelOf(int k)
    {
        if (k < 2)
            return QStringLiteral("A");
        // No index can match both this test and the next, since k % 20 of 4 or 5 means k % 10 of 4
        // or 5. So 12 is a manager, 24 a team leader, and 14 an ordinary user.
        if (k % 10 == 2 || k % 10 == 3)
            return QStringLiteral("M");
        if (k % 20 == 4 || k % 20 == 5)
            return QStringLiteral("T");
        return {};
    }

    // Managers and team leaders answer to their division's administrator; ordinary users to the
    // team leader of their twenty or the manager of their ten, always in their own division.
    int ManagerIndexOf(int k) const
    {
        const QString level = LevelOf(k);
        if (level == QLatin1String("A"))
            return -1;
        // A manager or team leader goes to index 0 or 1, the administrator of the same parity and
        // so of the same division.
        if (!level.isEmpty())
            return k % 2;
        // Every candidate keeps k's parity, so it stays in k's division. For k = 29 the team
        // leader would be 20 + 4 + 1 = 25.
        const int teamLeader = k / 20 * 20 + 4 + k % 2;
        // Only users at k % 10 of 8 or 9 go to a team leader. With 25 employees, 29 is not
        // planned, but with 30, 29 answers to 25.
        if (k % 10 >= 8 && teamLeader < size_.Employees)
            return teamLeader;
        // First the manager of the user's own ten, then the manager of the first ten. For k = 6
        // both are 2, and with only two employees neither exists.
        for (const int manager : {k / 10 * 10 + 2 + k % 2, 2 + k % 2})
            if (manager < size_.Employees)
                return manager;
        // Falls back to the division administrator when the organisation is too small for any
        // manager.
        return k % 2;
    }

    static QString IDOf(int k)
    {
        const QString first = Text(kPeople[k % kPeopleSeeds].First);
        // The first twenty IDs are bare first names; after that the index is appended, so k = 25
        // becomes the sixth seed's first name plus "25", and IDs stay unique.
        return k < kPeopleSeeds ? first : first + QString::number(k);
    }

    static QString NameOf(int k)
    {
        // Reused first names are paired with a shifted surname: k = 25 takes its surname from seed
        // (25 / 20 + 25) % 20 = 6.
        const int last = k < kPeopleSeeds ? k : (k / kPeopleSeeds + k) % kPeopleSeeds;
        return Text(kPeople[k % kPeopleSeeds].First) + QLatin1Char(' ') + Text(kPeople[last].Last);
    }

    void PlanEmployees()
    {
        TDemoEmployee administrator;
        administrator.ID = kAdministrator;
        administrator.Name = kAdministrator;
        administrator.Level = QStringLiteral("A");
        // The Administrator gets its own password hash.
        administrator.Password = StoredPasswordFor(QString::fromLatin1(kDemoAdministratorPassword));
        administrator.ShiftID = QStringLiteral("DAY");
        Employees.push_back(administrator);
        // One hash serves every demo employee: hashing is slow on purpose, and they share the password.
        const QString demoPassword = StoredPasswordFor(QString::fromLatin1(kDemoPassword));
        for (int k = 0; k < size_.Employees; ++k)
            Employees.push_back(DemoEmployee(k, demoPassword));
        // Managers are set in a second pass because a manager can come later in the list: k = 10
        // answers to 12. Demo(manager) needs that entry to exist already.
        for (int k = 0; k < size_.Employees; ++k) {
            const int manager = ManagerIndexOf(k);
            Employees[static_cast<size_t>(k) + 1].Manager = manager < 0 ? QString() : Demo(manager).ID;
        }
        // Runs after managers are assigned, so the leaver still has a manager.
        MarkLeaver();
    }

    // The last ordinary user of a bigger organisation has left: inactive, with time in old weeks only.
    void MarkLeaver()
    {
        // Organisations of fewer than ten employees keep everyone active.
        if (size_.Employees < 10)
            return;
        // Walks backwards to find the highest-indexed ordinary user. The Administrator and
        // managers have a level, so they are never picked.
        for (auto e = Employees.rbegin(); e != Employees.rend(); ++e)
            if (e->Level.isEmpty()) {
                e->Active = false;
                return;
            }
    }

    TDemoEmployee DemoEmployee(int k, const QString& password) const
    {
        TDemoEmployee e;
        e.ID = IDOf(k);
        e.Name = NameOf(k);
        e.Division = DivisionOf(k);
        e.Level = LevelOf(k);
        e.EMail = e.ID.toLower() + QStringLiteral("@example.com");
        // Every third employee, from k = 2 on, works the early shift.
        e.ShiftID = k % 3 == 2 ? QStringLiteral("EARLY") : QStringLiteral("DAY");
        // k = 5 gives 5 / 2 % 3 = 2, so "S-120".
        e.DeptNo = e.Division.left(1) + QStringLiteral("-%1").arg(100 + k / 2 % 3 * 10);
        e.Password = password;
        // An ordinary user with k % 7 == 6, such as 6 or 13, becomes an hourly employee (Type 1).
        e.Type = e.Level.isEmpty() && k % 7 == 6 ? 1 : 0;
        // k = 3, a manager, gets 40 + 51 % 45 + 20 + 0.5 = 66.5.
        e.Rate = 40.0 + (k * 17) % 45 + (e.Level.isEmpty() ? 0.0 : 20.0) + (k % 2) * 0.5;
        e.BankedTime = (k % 4) * 2.5;
        // Hourly employees have no holiday time; k = 9 gets 160 - 108 % 96 = 148.
        e.HolidayTime = e.Type == 1 ? 0.0 : 160.0 - (k * 12) % 96;
        return e;
    }

    void PlanClients()
    {
        for (int i = 0; i < size_.Clients; ++i) {
            TDemoClient c;
            c.Seed = kClients[i % kClientSeeds];
            // With five seeds, i = 6 becomes "C00007", named "Client 7", and takes its other
            // fields from seed 1.
            c.ID = i < kClientSeeds ? Text(c.Seed.ID) : Numbered(QStringLiteral("C"), i + 1);
            c.Name = i < kClientSeeds ? Text(c.Seed.Name) : QStringLiteral("Client %1").arg(i + 1);
            // The rates step by 15 and wrap every 60: i = 4 gives 80 again.
            c.Rate = 80.0 + (i * 15) % 60;
            // Every other client, starting with the first, allows overtime; the choice passes on
            // to their projects.
            c.AllowOvertime = i % 2 == 0;
            Clients.push_back(c);
        }
    }

    // Two projects without a client (one offered in every division as "All", one with no division
    // at all), then client projects alternating between the divisions; the last one is closed.
    void PlanProjects()
    {
        // The internal project always exists, since RequireUsableSize demands at least one
        // project, and its index is always 0.
        Projects.push_back(
            {kInternalProject, QStringLiteral("Internal administration"), {}, kAllDivisions, 0, 0, true});
        // Training takes index 1, so client projects begin at index 2 wherever they are counted.
        if (size_.Projects > 1)
            Projects.push_back(
                {kTrainingProject, QStringLiteral("Training and courses"), {}, {}, 0, 0, true});
        for (int p = 2; p < size_.Projects; ++p) {
            const int j = p - 2;
            TDemoProject project;
            // Past the seeds, p = 10 with eight seeds gives j = 8 and the ID "P00011".
            project.ID =
                j < kClientProjectSeeds ? Text(kClientProjects[j].ID) : Numbered(QStringLiteral("P"), p + 1);
            project.Description = j < kClientProjectSeeds ? Text(kClientProjects[j].Description)
                                                          : QStringLiteral("Project %1").arg(p + 1);
            // The size may allow zero clients; the project then keeps an empty client and no
            // overtime.
            if (!Clients.empty()) {
                const TDemoClient& client = Clients[static_cast<size_t>(j) % Clients.size()];
                project.Client = client.ID;
                project.AllowsOvertime = client.AllowOvertime;
            }
            project.Division = j % 2 == 0 ? kNorth : kSouth;
            project.Rate = 90.0 + (j * 10) % 50;
            project.DepositHours = j % 3 == 0 ? 40.0 : 0.0;
            // Only the last project closes, and only when there are at least four, so small
            // organisations keep their only client project.
            project.Active = !(size_.Projects >= 4 && p == size_.Projects - 1);
            Projects.push_back(project);
        }
    }

    static QString DesignTaskOf(const QString& project) { return project + QStringLiteral("-DESIGN"); }
    static QString BuildTaskOf(const QString& project) { return project + QStringLiteral("-BUILD"); }
    static QString SignOffPhaseOf(const QString& project) { return project + QStringLiteral("-SIGNOFF"); }
    // Indices 0 and 1 are the internal and training projects.
    static bool IsClientProject(size_t p) { return p >= 2; }
    // The first two client projects have a sign-off phase of their own.
    static bool HasSignOffPhase(size_t p) { return p == 2 || p == 3; }

    void PlanTasksAndPhases()
    {
        // The three general tasks have no project and no rate.
        Tasks.push_back({kMeetingTask, QStringLiteral("Meetings"), {}, 0, true});
        Tasks.push_back({QStringLiteral("TRAVEL"), QStringLiteral("Travel time"), {}, 0, true});
        Tasks.push_back({QStringLiteral("SUPPORT"), QStringLiteral("Support desk"), {}, 0, true});
        for (size_t p = 2; p < Projects.size(); ++p) {
            const TDemoProject& project = Projects[p];
            // A project's tasks take its rate and its active flag, so a closed project's tasks are
            // inactive too.
            Tasks.push_back({DesignTaskOf(project.ID), QStringLiteral("Design"), project.ID, project.Rate,
                             project.Active});
            Tasks.push_back({BuildTaskOf(project.ID), QStringLiteral("Build and test"), project.ID,
                             project.Rate, project.Active});
        }
        Phases.push_back({QStringLiteral("PLAN"), QStringLiteral("Planning"), {}});
        Phases.push_back({QStringLiteral("EXEC"), QStringLiteral("Execution"), {}});
        Phases.push_back({QStringLiteral("CLOSE"), QStringLiteral("Close-out"), {}});
        // The loop stops at the first index without a sign-off phase; since only 2 and 3 have one,
        // it visits exactly those that exist.
        for (size_t p = 2; p < Projects.size() && HasSignOffPhase(p); ++p)
            Phases.push_back({SignOffPhaseOf(Projects[p].ID), QStringLiteral("Design sign-off"),
                              DesignTaskOf(Projects[p].ID)});
    }

    std::vector<size_t> ActiveClientProjectsOf(const QString& division) const
    {
        std::vector<size_t> found;
        // Returns indices into Projects, leaving out closed projects and the two projects without
        // a client.
        for (size_t p = 2; p < Projects.size(); ++p)
            if (Projects[p].Active && Projects[p].Division == division)
                found.push_back(p);
        return found;
    }

    // Every employee works on the internal project and on two client projects of the division;
    // every third one also goes on training.
    void PlanAssignments()
    {
        // Built once, before the loop, so each employee only looks up their division's list.
        const std::map<QString, std::vector<size_t>> divisionProjects = {
            {kNorth, ActiveClientProjectsOf(kNorth)}, {kSouth, ActiveClientProjectsOf(kSouth)}};
        const std::array<const char*, 5> actions = {"CODE", "MEET", "DOC", "TEST", "CALL"};
        // Indexed like Clients; the flags let BilledClients keep client order whatever the booking
        // order.
        std::vector<bool> billed(Clients.size(), false);
        for (int k = 0; k < size_.Employees; ++k) {
            std::vector<TDemoAccount> accounts;
            std::vector<QString> tasks = {kMeetingTask};
            const std::vector<size_t>& own = divisionProjects.at(DivisionOf(k));
            // At most two client projects; a division with one gets one, and a division with none
            // gets only internal accounts.
            for (size_t n = 0; n < std::min<size_t>(2, own.size()); ++n) {
                // Starting at k / 2 spreads colleagues over the projects: with three projects, k =
                // 4 takes entries 2 and 0.
                const size_t p = own[(static_cast<size_t>(k / 2) + n) % own.size()];
                const TDemoProject& project = Projects[p];
                TDemoAccount account;
                account.Client = project.Client;
                account.Project = project.ID;
                account.ProjectIndex = static_cast<int>(p);
                account.AllowsOvertime = project.AllowsOvertime;
                // Alternates by k + n, so an even k books design on its first project and build on
                // its second.
                const bool design = (k + static_cast<int>(n)) % 2 == 0;
                account.Task = design ? DesignTaskOf(project.ID) : BuildTaskOf(project.ID);
                // A sign-off phase is used only on design work for projects 2 and 3. Otherwise
                // every third employee books the EXEC phase, and the rest book no phase.
                if (design && HasSignOffPhase(p))
                    account.Phase = SignOffPhaseOf(project.ID);
                else if (k % 3 == 0)
                    account.Phase = QStringLiteral("EXEC");
                // Every fourth employee (k % 4 == 1) books without an action; the others rotate
                // through the list.
                if (k % 4 != 1)
                    account.Action =
                        Text(actions[static_cast<size_t>(k + static_cast<int>(n)) % actions.size()]);
                accounts.push_back(account);
                tasks.push_back(account.Task);
                MarkBilled(billed, project.Client);
            }
            // Added for everyone, so every list has at least one account, which AddWorkday's
            // modulo and WriteExpense's front() need. It has no client, so it is never invoiced.
            accounts.push_back({{}, kInternalProject, kMeetingTask, {}, QStringLiteral("MEET"), 0, false});
            // The training account has no task, and only every third employee gets it.
            if (k % 3 == 2 && Projects.size() > 1)
                accounts.push_back({{}, kTrainingProject, {}, {}, {}, 1, false});
            // Support is both an account and an assigned task for every fifth employee, so the
            // internal project appears twice in that list.
            if (k % 5 == 4) {
                tasks.push_back(QStringLiteral("SUPPORT"));
                accounts.push_back({{}, kInternalProject, QStringLiteral("SUPPORT"), {}, {}, 0, false});
            }
            Accounts.push_back(accounts);
            AssignedTasks.push_back(tasks);
        }
        // Clients no one books to get no invoices.
        for (size_t c = 0; c < Clients.size(); ++c)
            if (billed[c])
                BilledClients.push_back(Clients[c].ID);
    }

    void MarkBilled(std::vector<bool>& billed, const QString& client) const
    {
        for (size_t c = 0; c < Clients.size(); ++c)
            if (Clients[c].ID == client)
                billed[c] = true;
    }

    // Each division's holidays in every year the demo's weeks touch.
    void PlanHolidays()
    {
        // Covers the years from the oldest week's Monday to today's year, so a run that spans a
        // new year gets both years' holidays.
        for (int year = WeekStart(size_.Weeks - 1).year(); year <= size_.Today.year(); ++year) {
            const QDate easter = EasterSunday(year);
            for (const QString& division : {kNorth, kSouth}) {
                // New Year's, Easter and Christmas holidays are shared, so they are planned once
                // per division.
                AddHoliday(QDate(year, 1, 1), QStringLiteral("New Year's Day"), division);
                AddHoliday(easter.addDays(-2), QStringLiteral("Good Friday"), division);
                AddHoliday(easter.addDays(1), QStringLiteral("Easter Monday"), division);
                AddHoliday(QDate(year, 12, 25), QStringLiteral("Christmas Day"), division);
                AddHoliday(QDate(year, 12, 26), QStringLiteral("Boxing Day"), division);
            }
            // The remaining four holidays belong to one division each.
            AddHoliday(MondayOfMonth(year, 5, 1), QStringLiteral("Early May bank holiday"), kNorth);
            AddHoliday(MondayOfMonth(year, 8, -1), QStringLiteral("Summer bank holiday"), kNorth);
            AddHoliday(MondayOfMonth(year, 5, -1), QStringLiteral("Spring holiday"), kSouth);
            AddHoliday(MondayOfMonth(year, 10, 2), QStringLiteral("Founders' Day"), kSouth);
        }
    }

    void AddHoliday(const QDate& date, const QString& name, const QString& division)
    {
        Holidays.push_back({date, name, division});
        // Kept in both forms: the list for WriteHolidays, the set for quick lookup in IsHoliday.
        holidaySet_.insert({date.toJulianDay(), division});
    }

    // A copy, so the plan does not depend on the caller's TDemoSize living on.
    TDemoSize size_;
    QDate thisMonday_;
    std::set<std::pair<qint64, QString>> holidaySet_;
};

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

// One INSERT prepared once and run for every row, the fast way to load many rows.
class TBoundInsert
{
public:
    // Table and column names go into the SQL text as written; the values are bound separately.
    // Three columns give "INSERT INTO T (a,b,c) VALUES (?,?,?)".
    TBoundInsert(const QSqlDatabase& database, const QString& table, const QStringList& columns)
        : query_(database),
          sql_(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, columns.join(QLatin1Char(',')),
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))))
    {
        // No result is read back, so forward-only mode asks the driver for no scrollable cursor.
        query_.setForwardOnly(true);
        // A bad table or column name fails here at construction, before any row is run.
        if (!query_.prepare(sql_))
            throw EDatabaseError(Failure());
    }

    // Values bind by position, so they must come in the constructor's column order, one per
    // column.
    void Run(std::initializer_list<QVariant> values)
    {
        int index = 0;
        for (const QVariant& value : values)
            query_.bindValue(index++, value);
        if (!query_.exec())
            throw EDatabaseError(Failure());
    }

private:
    // The statement text is added so the error shows which table and columns failed.
    QString Failure() const { return query_.lastError().text() + QStringLiteral("\nStatement: ") + sql_; }

    QSqlQuery query_;
    QString sql_;
};

enum class TWeekState
{
    Entered,
    Submitted,
    Approved,
    Rejected, // submitted, then rejected: the flags are cleared again
};

// The current week is being entered; last week is submitted by most; older weeks are approved,
// except one rejected timesheet in every six employees two weeks ago.
TWeekState StateOfWeek(int k, int week)
{
    if (week == 0)
        return TWeekState::Entered;
    if (week == 1)
        return k % 4 == 3 ? TWeekState::Entered : TWeekState::Submitted;
    if (week == 2 && k % 6 == 1)
        return TWeekState::Rejected;
    return TWeekState::Approved;
}

int SubmittedFlag(TWeekState state)
{
    // A rejected week counts as not submitted, in line with its cleared flags.
    return state == TWeekState::Submitted || state == TWeekState::Approved ? 1 : 0;
}

int ApprovedFlag(TWeekState state)
{
    return state == TWeekState::Approved ? 1 : 0;
}

class TDemoWriter
{
public:
    // The time, audit and expense statements are prepared once here because rows for them are
    // written deep inside the weekly loops. The audit table's name comes from the dialect.
    TDemoWriter(const QSqlDatabase& database, const TDialect& dialect, const TDemoPlan& plan)
        : database_(database), dialect_(dialect), plan_(plan),
          time_(database, QStringLiteral("EmployeeTime"), TimeColumns(QStringLiteral("EmployeeID"))),
          audit_(database, dialect.AuditTable,
                 {QStringLiteral("EmployeeID"), QStringLiteral("LoginID"), QStringLiteral("TimesheetDate"),
                  QStringLiteral("ModifyDate"), QStringLiteral("State")}),
          expenses_(database, QStringLiteral("Expenses"),
                    {QStringLiteral("Description"), QStringLiteral("ProjectID"), QStringLiteral("TaskID"),
                     QStringLiteral("ClientID"), QStringLiteral("EmployeeID"), QStringLiteral("Invoice"),
                     QStringLiteral("Amount"), QStringLiteral("ExpenseDate"), QStringLiteral("ExpenseType")})
    {
    }

    void Write()
    {
        // Divisions and employees come first, and assignments after the projects and tasks they
        // refer to. WriteInvoices must come before WriteEmployeeTime, because InvoiceFor reads the
        // invoiceOf_ map it fills.
        WriteDivisionsAndEmployees();
        WriteClientsAndProjects();
        WriteTasksPhasesAndActions();
        WriteAssignments();
        WriteHolidays();
        WriteEquipmentAndExpenseTypes();
        WriteInvoices();
        WriteEmployeeTime();
        WriteEquipmentTime();
        WriteEstimates();
        WriteLeaveRequests();
        WriteGeneralOptions();
    }

private:
    // Shared by EmployeeTime and EquipmentTime, which differ only in the first column. AddTime and
    // WriteEquipmentTime pass their values in this order.
    static QStringList TimeColumns(const QString& subjectColumn)
    {
        return {subjectColumn,
                QStringLiteral("WorkDate"),
                QStringLiteral("ClientID"),
                QStringLiteral("ProjectID"),
                QStringLiteral("TaskID"),
                QStringLiteral("PhaseID"),
                QStringLiteral("ActionID"),
                QStringLiteral("Hours"),
                QStringLiteral("Comments"),
                QStringLiteral("Submitted"),
                QStringLiteral("Approved"),
                QStringLiteral("ProjectApproved"),
                QStringLiteral("BillingType"),
                QStringLiteral("Invoice"),
                QStringLiteral("Archived")};
    }

    // Divisions and employees refer to each other: the divisions get their administrators once
    // those exist. Managers go in before the people they manage.
    void WriteDivisionsAndEmployees()
    {
        TBoundInsert divisions(database_, QStringLiteral("Divisions"),
                               {QStringLiteral("DivisionID"), QStringLiteral("Description")});
        // The divisions go in without administrators; the UPDATE below adds them once the
        // employees exist.
        divisions.Run({kNorth, QStringLiteral("Northern Office")});
        divisions.Run({kSouth, QStringLiteral("Southern Office")});

        TBoundInsert employees(database_, QStringLiteral("Employees"),
                               {QStringLiteral("EmployeeID"), QStringLiteral("Name"),
                                QStringLiteral("DivisionID"), QStringLiteral("ShiftID"),
                                QStringLiteral("Rate"), QStringLiteral("Password"), dialect_.LevelColumn,
                                QStringLiteral("EMail"), QStringLiteral("Manager"), QStringLiteral("Type"),
                                QStringLiteral("BankedTime"), QStringLiteral("HolidayTime"),
                                QStringLiteral("DeptNo"), QStringLiteral("Active")});
        // Administrators go in first, then managers and team leaders, then ordinary users. Every
        // manager named belongs to an earlier rank, so it already exists.
        for (const int rank : {0, 1, 2})
            for (const TDemoEmployee& e : plan_.Employees)
                if (RankOf(e) == rank)
                    employees.Run({e.ID, e.Name, OptionalRef(e.Division), e.ShiftID, e.Rate, e.Password,
                                   e.Level, e.EMail, OptionalRef(e.Manager), e.Type, e.BankedTime,
                                   e.HolidayTime, e.DeptNo, e.Active ? 1 : 0});

        QSqlQuery query(database_);
        // Demo employees 0 and 1 are the administrators of the two divisions, by parity.
        for (const auto& [division, admin] : {std::pair{kNorth, 0}, std::pair{kSouth, 1}})
            Execute(
                query, QStringLiteral("UPDATE Divisions SET AdminID = :admin WHERE DivisionID = :division"),
                {{QStringLiteral(":admin"), plan_.Demo(admin).ID}, {QStringLiteral(":division"), division}});
    }

    static int RankOf(const TDemoEmployee& e)
    {
        // The Administrator and the two division administrators all have level "A", so all three
        // have rank 0.
        if (e.Level == QLatin1String("A"))
            return 0;
        return e.Level.isEmpty() ? 2 : 1;
    }

    void WriteClientsAndProjects()
    {
        TBoundInsert clients(database_, QStringLiteral("Clients"),
                             {QStringLiteral("ClientID"), QStringLiteral("Name"), QStringLiteral("Contact"),
                              QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("City"),
                              QStringLiteral("State"), QStringLiteral("Country"), QStringLiteral("Postal"),
                              QStringLiteral("EMail"), QStringLiteral("Web"), QStringLiteral("Phone"),
                              QStringLiteral("Fax"), QStringLiteral("Rate"), QStringLiteral("Active"),
                              QStringLiteral("AllowOvertime")});
        for (const TDemoClient& c : plan_.Clients) {
            // Web and e-mail addresses come from the lower-cased client ID, for example
            // "c00007.example.com".
            const QString domain = c.ID.toLower() + QStringLiteral(".example.com");
            // Address2 and Fax are written empty, and every client is active.
            clients.Run({c.ID, c.Name, Text(c.Seed.Contact), Text(c.Seed.Address), QString(),
                         Text(c.Seed.City), Text(c.Seed.State), Text(c.Seed.Country), Text(c.Seed.Postal),
                         QStringLiteral("accounts@") + domain, QStringLiteral("www.") + domain,
                         Text(c.Seed.Phone), QString(), c.Rate, 1, c.AllowOvertime ? 1 : 0});
        }

        TBoundInsert projects(database_, QStringLiteral("Projects"),
                              {QStringLiteral("ProjectID"), QStringLiteral("Description"),
                               QStringLiteral("Rate"), QStringLiteral("ClientID"),
                               QStringLiteral("DivisionID"), QStringLiteral("DepositHours"),
                               QStringLiteral("Active")});
        for (const TDemoProject& p : plan_.Projects)
            projects.Run({p.ID, p.Description, p.Rate, OptionalRef(p.Client), OptionalRef(p.Division),
                          p.DepositHours, p.Active ? 1 : 0});
    }

    void WriteTasksPhasesAndActions()
    {
        TBoundInsert tasks(database_, QStringLiteral("Tasks"),
                           {QStringLiteral("TaskID"), QStringLiteral("Description"), QStringLiteral("Rate"),
                            QStringLiteral("ProjectID"), QStringLiteral("Active")});
        for (const TDemoTask& t : plan_.Tasks)
            tasks.Run({t.ID, t.Description, t.Rate, OptionalRef(t.Project), t.Active ? 1 : 0});

        TBoundInsert phases(database_, QStringLiteral("Phases"),
                            {QStringLiteral("PhaseID"), QStringLiteral("Description"), QStringLiteral("Rate"),
                             QStringLiteral("TaskID"), QStringLiteral("Active")});
        // Phases have no rate of their own.
        for (const TDemoPhase& p : plan_.Phases)
            phases.Run({p.ID, p.Description, NullNumber(), OptionalRef(p.Task), 1});

        TBoundInsert actions(database_, QStringLiteral("Actions"),
                             {QStringLiteral("ActionID"), QStringLiteral("Description"),
                              QStringLiteral("Rate"), QStringLiteral("Active")});
        // The five actions that PlanAssignments rotates through, plus FAX, which is inactive and
        // never booked.
        actions.Run({QStringLiteral("CALL"), QStringLiteral("Phone call"), 0.0, 1});
        actions.Run({QStringLiteral("MEET"), QStringLiteral("Meeting"), 0.0, 1});
        actions.Run({QStringLiteral("DOC"), QStringLiteral("Documentation"), 75.0, 1});
        actions.Run({QStringLiteral("CODE"), QStringLiteral("Programming"), 95.0, 1});
        actions.Run({QStringLiteral("TEST"), QStringLiteral("Testing"), 85.0, 1});
        actions.Run({QStringLiteral("FAX"), QStringLiteral("Fax"), 0.0, 0});
    }

    void WriteAssignments()
    {
        TBoundInsert projects(
            database_, QStringLiteral("EmployeeProjects"),
            {QStringLiteral("EmployeeID"), QStringLiteral("ProjectID"), QStringLiteral("Rate")});
        TBoundInsert tasks(database_, QStringLiteral("EmployeeTasks"),
                           {QStringLiteral("EmployeeID"), QStringLiteral("TaskID"), QStringLiteral("Rate")});
        for (int k = 0; k < plan_.Size().Employees; ++k) {
            const QString& employee = plan_.Demo(k).ID;
            QStringList written;
            for (const TDemoAccount& account : plan_.Accounts[static_cast<size_t>(k)]) {
                // Skips repeats, so each employee and project pair is inserted once. The internal
                // project appears twice for support staff.
                if (written.contains(account.Project))
                    continue;
                written << account.Project;
                projects.Run({employee, account.Project, NullNumber()});
            }
            for (const QString& task : plan_.AssignedTasks[static_cast<size_t>(k)])
                tasks.Run({employee, task, NullNumber()});
        }
    }

    void WriteHolidays()
    {
        TBoundInsert holidays(
            database_, QStringLiteral("Holidays"),
            {QStringLiteral("HolidayDate"), QStringLiteral("Holiday"), QStringLiteral("DivisionID")});
        for (const TDemoHoliday& h : plan_.Holidays)
            holidays.Run({h.Date, h.Name, h.Division});
    }

    void WriteEquipmentAndExpenseTypes()
    {
        TBoundInsert equipment(
            database_, QStringLiteral("Equipment"),
            {QStringLiteral("EquipmentID"), QStringLiteral("Description"), QStringLiteral("ShortDescription"),
             QStringLiteral("Type"), QStringLiteral("Reference"), QStringLiteral("Rate"),
             QStringLiteral("LicenseNumber"), QStringLiteral("EmployeeID"), QStringLiteral("SerialNumber"),
             QStringLiteral("Location"), QStringLiteral("PurchaseDate"), QStringLiteral("Active")});
        const QDate today = plan_.Size().Today;
        // The van and the drill get owners when the organisation has them; their purchase dates
        // count back from the demo's today.
        equipment.Run({QStringLiteral("VAN1"), QStringLiteral("Ford Transit delivery van"),
                       QStringLiteral("Delivery van"), 1, QStringLiteral("V-001"), 35.0,
                       QStringLiteral("AB12CDE"), OptionalRef(VanOwner()),
                       QStringLiteral("WF0XXXTTGXKA12345"), QStringLiteral("Northern Office yard"),
                       today.addYears(-3), 1});
        equipment.Run({QStringLiteral("PROJECTOR2"), QStringLiteral("Meeting room projector"),
                       QStringLiteral("Projector"), 2, QStringLiteral("P-002"), 10.0, QString(), NullText(),
                       QStringLiteral("EPX7731"), QStringLiteral("Southern Office, room 2"),
                       today.addYears(-1), 1});
        equipment.Run({QStringLiteral("DRILL3"), QStringLiteral("Core drill with stand"),
                       QStringLiteral("Core drill"), 3, QStringLiteral("T-003"), 22.5, QString(),
                       OptionalRef(DrillOwner()), QStringLiteral("HL-558120"),
                       QStringLiteral("Southern Office store"), today.addMonths(-20), 1});
        // The retired laptop is the only inactive piece of equipment.
        equipment.Run({QStringLiteral("LAPTOP4"), QStringLiteral("Spare laptop (retired)"),
                       QStringLiteral("Spare laptop"), 2, QStringLiteral("L-004"), 0.0, QString(), NullText(),
                       QStringLiteral("5CG1234XYZ"), QStringLiteral("Northern Office IT"), today.addYears(-6),
                       0});

        TBoundInsert types(database_, QStringLiteral("ExpenseTypes"),
                           {QStringLiteral("ExpenseType"), QStringLiteral("Description")});
        for (const TExpenseSeed& type : kExpenseTypes)
            types.Run({Text(type.Type), Text(type.Description)});
    }

    // Demo employees 2 and 3 must match the owners booked in WriteEquipmentTime. With only two
    // employees this is empty, and the van has no owner.
    QString VanOwner() const { return plan_.DemoIDOrNone(2); }
    QString DrillOwner() const { return plan_.DemoIDOrNone(3); }

    // ---- invoices ----

    int InvoiceBlocks() const
    {
        const int weeks = plan_.Size().Weeks;
        // With 10 weeks, (10 - 4 + 3) / 4 = 2 blocks; with 4 weeks or fewer there are none.
        return weeks > kFirstInvoicedWeek
                   ? (weeks - kFirstInvoicedWeek + kWeeksPerInvoice - 1) / kWeeksPerInvoice
                   : 0;
    }

    // Weeks 4 to 7 give block 0 and weeks 8 to 11 block 1. Only weeks from kFirstInvoicedWeek on
    // are passed here.
    static int BlockOf(int week) { return (week - kFirstInvoicedWeek) / kWeeksPerInvoice; }

    // Numbers rise with the date: the oldest block of weeks was billed first.
    QString InvoiceNumber(size_t clientIndex, int block) const
    {
        // Two blocks and three billed clients give serials 1 to 3 for the older block 1 and 4 to 6
        // for block 0, written as "0004" and so on.
        const size_t serial =
            static_cast<size_t>(InvoiceBlocks() - 1 - block) * plan_.BilledClients.size() + clientIndex + 1;
        return QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
    }

    void WriteInvoices()
    {
        TBoundInsert invoices(database_, QStringLiteral("Invoices"),
                              {QStringLiteral("Invoice"), QStringLiteral("ClientID"),
                               QStringLiteral("InvoiceDate"), QStringLiteral("PaidDate"),
                               QStringLiteral("Paid")});
        // Unpaid invoices carry the zero date as their paid date, as the billing window writes them.
        const QDate unpaid(1899, 12, 30);
        for (int block = InvoiceBlocks() - 1; block >= 0; --block) {
            // The invoice date is the Monday of the week after the block's newest week: block 0 is
            // dated week 3.
            const QDate invoiceDate = plan_.WeekStart(kFirstInvoicedWeek + block * kWeeksPerInvoice - 1);
            for (size_t c = 0; c < plan_.BilledClients.size(); ++c) {
                const QString number = InvoiceNumber(c, block);
                // Remembered by client and block for InvoiceFor, which runs later while time is
                // written.
                invoiceOf_[{plan_.BilledClients[c], block}] = number;
                const QDate paidDate = invoiceDate.addDays(14);
                // Older blocks are paid, and the newest only for every other client. In both cases
                // the paid date, 14 days after the invoice, must not lie after today.
                const bool paid = (block > 0 || c % 2 == 0) && paidDate <= plan_.Size().Today;
                invoices.Run(
                    {number, plan_.BilledClients[c], invoiceDate, paid ? paidDate : unpaid, paid ? 1 : 0});
            }
        }
    }

    // The invoice that billed a client's approved time of an old enough week.
    QVariant InvoiceFor(const QString& client, int week, TWeekState state) const
    {
        // Time without a client, weeks not approved, and weeks newer than kFirstInvoicedWeek carry
        // no invoice.
        if (client.isEmpty() || state != TWeekState::Approved || week < kFirstInvoicedWeek)
            return NullText();
        const auto found = invoiceOf_.find({client, BlockOf(week)});
        // Falls back to NULL when no invoice exists for that client and block.
        return found == invoiceOf_.end() ? NullText() : QVariant(found->second);
    }

    // ---- employee time ----

    struct TWeek
    {
        int Employee = 0; // demo index
        int Index = 0;    // 0 is the current week
        QDate Monday;
        TWeekState State = TWeekState::Entered;
        // Set by AddTime. An employee-week without rows gets no audit rows and no expense.
        bool HasTime = false;
    };

    void WriteEmployeeTime()
    {
        // Writes the oldest week first, and within a week the employees in index order.
        for (int week = plan_.Size().Weeks - 1; week >= 0; --week)
            for (int k = 0; k < plan_.Size().Employees; ++k) {
                // Someone who has left has time only from before leaving.
                if (!plan_.Demo(k).Active && week < kFirstInvoicedWeek)
                    continue;
                // The week's state depends only on the employee and the week index.
                TWeek current{k, week, plan_.WeekStart(week), StateOfWeek(k, week), false};
                WriteWeekOfTime(current);
                if (current.HasTime) {
                    WriteAudit(current);
                    WriteExpense(current);
                }
            }
    }

    void WriteWeekOfTime(TWeek& week)
    {
        const TDemoEmployee& e = plan_.Demo(week.Employee);
        const int k = week.Employee, w = week.Index;
        // One day off now and then, a sick day more rarely; hourly employees book regular hours only.
        const int vacationDay = e.Type == 0 && (k * 3 + w) % 7 == 2 ? (k + w) % 5 : -1;
        // A rarer sick day: k = 1 in week 10 gives (5 + 10) % 11 == 4 and the day (1 + 20) % 5 =
        // 1, a Tuesday. Vacation wins when both fall on the same day.
        const int sickDay = e.Type == 0 && (k * 5 + w) % 11 == 4 ? (k + 2 * w) % 5 : -1;
        for (int d = 0; d < 7; ++d) {
            const QDate day = week.Monday.addDays(d);
            // Days after today in the current week stay empty.
            if (day > plan_.Size().Today)
                break;
            // Holidays are checked first, so a holiday on a weekend is still booked, and it
            // overrides vacation and sick days. Billing type 1 is shared by holidays and vacation,
            // 2 marks sick days, 3 overtime, and 0 ordinary work.
            if (plan_.IsHoliday(day, e.Division))
                AddTime(week, day, nullptr, kHoursPerDay, QString(), 1);
            else if (d >= 5)
                continue;
            else if (d == vacationDay)
                AddTime(week, day, nullptr, kHoursPerDay, QStringLiteral("Vacation"), 1);
            else if (d == sickDay)
                AddTime(week, day, nullptr, kHoursPerDay, QStringLiteral("Sick"), 2);
            else
                AddWorkday(week, d, day);
        }
    }

    // A working day split between two of the employee's accounts, sometimes with overtime.
    void AddWorkday(TWeek& week, int d, const QDate& day)
    {
        const TDemoEmployee& e = plan_.Demo(week.Employee);
        const std::vector<TDemoAccount>& accounts = plan_.Accounts[static_cast<size_t>(week.Employee)];
        const int k = week.Employee, w = week.Index;
        static constexpr double kFirstShare[] = {8.0, 6.0, 5.0, 4.5, 7.5};
        // Which account comes first rotates with the week and the day. The list is never empty, so
        // the modulo is defined.
        const size_t first = static_cast<size_t>(w + d) % accounts.size();
        const size_t second = (first + 1) % accounts.size();
        // With one account the whole day goes to it. Otherwise k = 1 on Monday of week 0 books 6.0
        // hours first and leaves 2.0 hours for the next account.
        const double firstHours = second == first ? kHoursPerDay : kFirstShare[(k + d + w) % 5];
        AddTime(week, day, &accounts[first], firstHours, CommentFor(week, first), 0);
        // A first share of 8.0 fills the day, so no second row is written.
        if (firstHours < kHoursPerDay)
            AddTime(week, day, &accounts[second], kHoursPerDay - firstHours, CommentFor(week, second), 0);
        // On Thursdays, when (k + w) % 5 == 0, a salaried employee adds two overtime hours on the
        // first account that allows overtime, if there is one.
        if (e.Type == 0 && d == 3 && (k + w) % 5 == 0)
            for (const TDemoAccount& account : accounts)
                if (account.AllowsOvertime) {
                    AddTime(week, day, &account, 2.0, QStringLiteral("Evening deployment"), 3);
                    break;
                }
    }

    // One comment per account row and week, as the timesheet keeps it.
    static QString CommentFor(const TWeek& week, size_t account)
    {
        // The comment depends on the employee, the week and the account's position, not on the
        // day, so an account row keeps the same comment all week.
        return Text(kComments[(week.Employee + week.Index + static_cast<int>(account)) % kCommentCount]);
    }

    void AddTime(TWeek& week, const QDate& day, const TDemoAccount* account, double hours,
                 const QString& comment, int billingType)
    {
        // A default account gives holiday, vacation and sick rows empty references and project
        // index 0.
        const TDemoAccount none;
        const TDemoAccount& a = account ? *account : none;
        const int projectApproved =
            week.State == TWeekState::Approved && account && a.ProjectIndex % 3 == 2 ? 1 : 0;
        // The comment is NULL only on account-less rows without text, that is on holidays;
        // vacation and sick rows keep their words.
        time_.Run({plan_.Demo(week.Employee).ID, day, OptionalRef(a.Client), OptionalRef(a.Project),
                   OptionalRef(a.Task), OptionalRef(a.Phase), OptionalRef(a.Action), hours,
                   account || !comment.isEmpty() ? QVariant(comment) : NullText(), SubmittedFlag(week.State),
                   ApprovedFlag(week.State), projectApproved, billingType,
                   InvoiceFor(a.Client, week.Index, week.State), 0});
        week.HasTime = true;
    }

    // The trail the submission, approval and rejection leave: the employee submits on Friday, the
    // manager acts the next Monday.
    void WriteAudit(const TWeek& week)
    {
        if (week.State == TWeekState::Entered)
            return;
        const TDemoEmployee& e = plan_.Demo(week.Employee);
        // Only the three administrators have no manager, so they are approved by the
        // Administrator.
        const QString approver = e.Manager.isEmpty() ? kAdministrator : e.Manager;
        // Monday plus 4 days is Friday, the day of submission. A rejected week gets a submission
        // followed by a rejection.
        AddAudit(e.ID, e.ID, week.Monday, QDateTime(week.Monday.addDays(4), QTime(16, 45)),
                 QStringLiteral("submitted timesheet"));
        if (week.State == TWeekState::Approved)
            AddAudit(e.ID, approver, week.Monday, QDateTime(week.Monday.addDays(7), QTime(9, 30)),
                     QStringLiteral("approved timesheet"));
        else if (week.State == TWeekState::Rejected)
            AddAudit(e.ID, approver, week.Monday, QDateTime(week.Monday.addDays(7), QTime(10, 15)),
                     QStringLiteral("rejected timesheet"));
    }

    // The login of the person who acted: the operating-system user, here named after the employee.
    void AddAudit(const QString& employee, const QString& actor, const QDate& timesheet,
                  const QDateTime& moment, const QString& state)
    {
        // The login is the lower-cased ID, so an approver's login is their employee ID in lower
        // case.
        audit_.Run({employee, actor.toLower(), timesheet, moment, state});
    }

    void WriteExpense(const TWeek& week)
    {
        const int k = week.Employee, w = week.Index;
        const QDate day = week.Monday.addDays(2);
        // One in three employee-weeks has an expense, on Wednesday, and only if that day is not
        // after today.
        if ((k + w) % 3 != 0 || day > plan_.Size().Today)
            return;
        const std::vector<TDemoAccount>& accounts = plan_.Accounts[static_cast<size_t>(k)];
        // The first account is a client project when the division has one; otherwise it is the
        // internal project, which has no client and so no invoice.
        const TDemoAccount& account = accounts.front();
        // The type rotates with k + w through the expense types, each with its fixed amount.
        const TExpenseSeed& kind = kExpenseTypes[static_cast<size_t>(k + w) % std::size(kExpenseTypes)];
        expenses_.Run({Text(kind.Item), OptionalRef(account.Project), NullText(), OptionalRef(account.Client),
                       plan_.Demo(k).ID, InvoiceFor(account.Client, w, week.State), kind.Amount, day,
                       Text(kind.Type)});
    }

    // ---- equipment time ----

    // The van and the drill are booked by their owners on Mondays and Wednesdays.
    void WriteEquipmentTime()
    {
        TBoundInsert equipmentTime(database_, QStringLiteral("EquipmentTime"),
                                   TimeColumns(QStringLiteral("EquipmentID")));
        const std::pair<QString, int> booked[] = {{QStringLiteral("VAN1"), 2}, {QStringLiteral("DRILL3"), 3}};
        for (const auto& [equipment, owner] : booked) {
            // The owner's index must exist, as in VanOwner and DrillOwner; otherwise that piece of
            // equipment gets no time.
            if (owner >= plan_.Size().Employees)
                continue;
            const TDemoAccount& account = plan_.Accounts[static_cast<size_t>(owner)].front();
            for (int week = plan_.Size().Weeks - 1; week >= 0; --week) {
                // Flags follow the owner's own timesheet state for that week, so the equipment is
                // submitted and approved along with it.
                const TWeekState state = StateOfWeek(owner, week);
                for (const int d : {0, 2}) {
                    const QDate day = plan_.WeekStart(week).addDays(d);
                    // Breaking on Monday also skips Wednesday; in the current week a Monday or
                    // Tuesday today stops before Wednesday.
                    if (day > plan_.Size().Today)
                        break;
                    // No phase, action or invoice; billing type 0 and no project approval.
                    equipmentTime.Run({equipment, day, OptionalRef(account.Client),
                                       OptionalRef(account.Project), OptionalRef(account.Task), NullText(),
                                       NullText(), d == 0 ? 3.0 : 2.5, QStringLiteral("Site work"),
                                       SubmittedFlag(state), ApprovedFlag(state), 0, 0, NullText(), 0});
                }
            }
        }
    }

    // ---- estimates and leave ----

    void WriteEstimates()
    {
        TBoundInsert estimates(
            database_, QStringLiteral("Estimates"),
            {QStringLiteral("Description"), QStringLiteral("EmployeeID"), QStringLiteral("ClientID"),
             QStringLiteral("ProjectID"), QStringLiteral("TaskID"), QStringLiteral("EstHrs"),
             QStringLiteral("ActHrs"), QStringLiteral("EstCost"), QStringLiteral("ActCost"),
             QStringLiteral("EstStart"), QStringLiteral("EstFinish"), QStringLiteral("ActStart"),
             QStringLiteral("ActFinish"), QStringLiteral("Priority"), QStringLiteral("Status")});
        const QDate start = plan_.WeekStart(plan_.Size().Weeks - 1);
        for (size_t p = 2; p < plan_.Projects.size(); ++p) {
            const TDemoProject& project = plan_.Projects[p];
            if (!project.Active)
                continue;
            const int j = static_cast<int>(p) - 2;
            const double hours = 80.0 + (j * 20) % 200;
            // j's parity matches the project's division, so the estimate goes to that division's
            // administrator. j = 3 gives 80 + 60 = 140 hours, costed at the project's rate.
            estimates.Run({QStringLiteral("Design stage"), plan_.Demo(j % 2).ID, OptionalRef(project.Client),
                           project.ID, project.ID + QStringLiteral("-DESIGN"), hours, 0.0,
                           hours * project.Rate, 0.0, start, plan_.Size().Today.addMonths(2), start,
                           NullDate(), j % 3 + 1, 1});
        }
    }

    // One request waiting for its manager, one approved earlier.
    void WriteLeaveRequests()
    {
        TBoundInsert leave(database_, QStringLiteral("LeaveRequests"),
                           {QStringLiteral("EmployeeID"), QStringLiteral("DateFrom"),
                            QStringLiteral("DateTo"), QStringLiteral("Reason"),
                            QStringLiteral("ApproveDate")});
        const int employees = plan_.Size().Employees;
        // WeekStart(-2) is the Monday two weeks ahead; the request covers Monday to Friday and has
        // no approval date.
        const QDate nextButOneMonday = plan_.WeekStart(-2);
        // In small organisations the last employee stands in, so both requests may go to the same
        // person.
        leave.Run({plan_.Demo(std::min(6, employees - 1)).ID, nextButOneMonday, nextButOneMonday.addDays(4),
                   QStringLiteral("Family holiday"), NullDate()});
        // The Wednesday three weeks back; the request was approved ten days before it starts.
        const QDate earlier = plan_.WeekStart(3).addDays(2);
        leave.Run({plan_.Demo(std::min(7, employees - 1)).ID, earlier, earlier.addDays(1),
                   QStringLiteral("Moving house"), OptionalDate(earlier.addDays(-10))});
    }

    // The demo works with security on: everybody logs in with an ID and a password. A general record
    // the database holds already is the organisation's own and stays as it is.
    void WriteGeneralOptions()
    {
        // The empty division ID marks the general record.
        const TParams general{{QStringLiteral(":division"), QStringLiteral("")}};
        QSqlQuery query(database_);
        if (HasRows(query, QStringLiteral("SELECT DivisionID FROM Config WHERE DivisionID = :division"),
                    general))
            return;
        TBoundInsert config(
            database_, QStringLiteral("Config"),
            {QStringLiteral("ini"), QStringLiteral("DivisionID"), QStringLiteral("LastUpdate")});
        // The ini text uses CRLF line ends.
        config.Run({QStringLiteral("[Options]\r\nSecurity=1\r\n"), QStringLiteral(""),
                    QDateTime::currentDateTime()});
    }

    QSqlDatabase database_;
    // A reference, so the dialect and the plan must outlive the writer, as they do in
    // LoadDemoOrganisation.
    const TDialect& dialect_;
    const TDemoPlan& plan_;
    TBoundInsert time_;
    TBoundInsert audit_;
    TBoundInsert expenses_;
    // Keyed by client ID and invoice block; filled by WriteInvoices.
    std::map<std::pair<QString, int>, QString> invoiceOf_;
};

void RequireUsableSize(const TDemoSize& size)
{
    // Demo employees 0 and 1 are taken as the division administrators by
    // WriteDivisionsAndEmployees and WriteEstimates.
    if (size.Employees < 2)
        throw TError(QStringLiteral(
            "The demo organisation needs at least 2 employees (one administrator per division)."));
    // The internal project needs one project, and WeekStart needs at least one week; the number of
    // clients may be zero.
    if (size.Projects < 1 || size.Weeks < 1 || size.Clients < 0)
        throw TError(QStringLiteral("The demo organisation needs at least 1 project and 1 week."));
    // Today is the anchor for WeekStart and for every date limit.
    if (!size.Today.isValid())
        throw TError(QStringLiteral("The demo organisation needs a valid date for today."));
}

void RequireNoEmployees(const QSqlDatabase& database)
{
    QSqlQuery query(database);
    // Any row at all refuses the load, before the plan is built or a transaction started.
    if (HasRows(query, QStringLiteral("SELECT EmployeeID FROM Employees")))
        throw TError(
            QStringLiteral("The database already holds employees: the demo organisation goes only into an "
                           "empty database."));
}

// A connection of the loader's own, closed and removed however the load ends.
class TOwnConnection
{
public:
    TOwnConnection(const TConnectionParams& params, const QString& name)
        : name_(name), database_(OpenDatabase(params, name))
    {
    }
    // The handle is released before removeDatabase, since Qt expects no QSqlDatabase to still use
    // the connection being removed. Because this runs in the destructor, it happens on exceptions
    // too.
    ~TOwnConnection()
    {
        database_.close();
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    TOwnConnection(const TOwnConnection&) = delete;
    TOwnConnection& operator=(const TOwnConnection&) = delete;

    const QSqlDatabase& Database() const { return database_; }

private:
    QString name_;
    QSqlDatabase database_;
};

void RemoveQuietly(const TConnectionParams& params)
{
    // Drop errors are swallowed so that the rethrow in SetUpDemoOnFirstRun passes on the original
    // failure.
    try {
        DropDatabase(params);
    } catch (const std::exception&) {
        // The failure that led here is the one to report.
    }
}

} // namespace

void LoadDemoOrganisation(QSqlDatabase database, const QString& protocol, const TDemoSize& size)
{
    // Both checks run before the transaction, so a refused load writes nothing.
    RequireUsableSize(size);
    RequireNoEmployees(database);
    const TDialect dialect = DialectFor(protocol);
    // The whole organisation is planned in memory first; only time rows are generated during
    // writing.
    const TDemoPlan plan(size);
    TTransaction transaction(database);
    {
        // The writer and its prepared statements end before Commit is called.
        TDemoWriter writer(database, dialect, plan);
        writer.Write();
    }
    transaction.Commit();
}

void LoadDemoOrganisation(const TConnectionParams& params, const TDemoSize& size)
{
    const TOwnConnection connection(params, QStringLiteral("tallyhour-demo"));
    // This setting is applied only to SQLite connections.
    if (DialectClassOf(params.Protocol) == TDialectClass::SQLite) {
        // A big organisation's indexes outgrow SQLite's small default page cache.
        QSqlQuery query(connection.Database());
        Execute(query, QStringLiteral("PRAGMA cache_size = -65536"));
    }
    // The connection under the fixed name lives until this call returns.
    LoadDemoOrganisation(connection.Database(), params.Protocol, size);
}

TFirstRunResult SetUpDemoOnFirstRun(TConfig& config, const TDemoSize& size)
{
    config.Initialize();
    // An existing machine settings file leaves everything as it is.
    if (QFileInfo::exists(config.MachineIniFile))
        return TFirstRunResult::MachineFileExists;

    TConnectionParams params;
    params.Protocol = QStringLiteral("sqlite");
    params.DatabaseName = config.DataPath + QLatin1String(kDemoDatabaseFile);
    // An existing demo file that no settings point at is refused rather than overwritten.
    if (QFileInfo::exists(params.DatabaseName))
        throw TError(
            QStringLiteral("The demo database \"%1\" exists already, but no machine settings point at it. "
                           "Remove the file to make a fresh one, or choose the database in the program's "
                           "connection settings.")
                .arg(params.DatabaseName));
    // The database is created outside the try block, so only a database this call created is
    // dropped.
    CreateDatabase(params);
    try {
        LoadDemoOrganisation(params, size);
        config.Protocol = params.Protocol;
        // The settings store only the file name, while the connection used the full path under
        // DataPath.
        config.DataBaseName = QString::fromLatin1(kDemoDatabaseFile);
        config.SaveMachineOptions();
        // SaveMachineOptions is checked by looking for the file, and a missing file counts as a
        // failure.
        if (!QFileInfo::exists(config.MachineIniFile))
            throw TError(
                QStringLiteral("Could not write the machine settings \"%1\".").arg(config.MachineIniFile));
    } catch (...) {
        // Any failure after creation drops the new database and rethrows the original exception.
        RemoveQuietly(params);
        throw;
    }
    return TFirstRunResult::DemoCreated;
}
