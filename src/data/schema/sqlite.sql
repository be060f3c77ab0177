-- Tallyhour database creation script for SQLite.
-- Made from the schema description in src/data/schema_description.cpp
-- by "tallyhour-db creation-script": change that, not this file.
-- Loader rules (README.md): a statement ends with a semicolon as the last
-- character of a line, no other semicolon appears, comments are whole lines.
-- SQLite ignores the REFERENCES clauses unless the connection has run
-- PRAGMA foreign_keys = ON, which the program does on every connection.
-- Flags are 0/1 integers. Dates and date-times are stored as ISO text.
-- Relations are declared with the columns: deleting a referenced row fails.

CREATE TABLE Actions (
  ActionID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(25),
  Rate NUMERIC(15,2),
  Active INTEGER DEFAULT 1
);

CREATE TABLE Audit (
  EmployeeID VARCHAR(15) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE,
  LoginID VARCHAR(30),
  TimesheetDate DATE,
  ModifyDate TIMESTAMP,
  State VARCHAR(100)
);

CREATE TABLE Clients (
  ClientID VARCHAR(15) NOT NULL PRIMARY KEY,
  Name VARCHAR(50),
  Contact VARCHAR(50),
  Address1 VARCHAR(20),
  Address2 VARCHAR(20),
  City VARCHAR(15),
  State VARCHAR(15),
  Country VARCHAR(15),
  Postal VARCHAR(15),
  EMail VARCHAR(50),
  Web VARCHAR(50),
  Phone VARCHAR(20),
  Fax VARCHAR(20),
  Rate NUMERIC(15,2),
  Active INTEGER DEFAULT 1,
  AllowOvertime INTEGER DEFAULT 0
);

CREATE TABLE Config (
  ini TEXT,
  DivisionID VARCHAR(15),
  LastUpdate TIMESTAMP
);

CREATE TABLE Divisions (
  DivisionID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(25),
  AdminID VARCHAR(15) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE
);

CREATE TABLE EmployeeProjects (
  EmployeeID VARCHAR(15) NOT NULL REFERENCES Employees (EmployeeID) ON UPDATE CASCADE,
  ProjectID VARCHAR(15) NOT NULL REFERENCES Projects (ProjectID) ON UPDATE CASCADE,
  Rate NUMERIC(15,2),
  PRIMARY KEY (EmployeeID, ProjectID)
);

CREATE TABLE EmployeeTasks (
  EmployeeID VARCHAR(15) NOT NULL REFERENCES Employees (EmployeeID) ON UPDATE CASCADE,
  TaskID VARCHAR(15) NOT NULL REFERENCES Tasks (TaskID) ON UPDATE CASCADE,
  Rate NUMERIC(15,2),
  PRIMARY KEY (EmployeeID, TaskID)
);

CREATE TABLE Employees (
  EmployeeID VARCHAR(15) NOT NULL PRIMARY KEY,
  Name VARCHAR(25),
  DivisionID VARCHAR(15) REFERENCES Divisions (DivisionID) ON UPDATE CASCADE,
  ShiftID VARCHAR(10),
  Rate NUMERIC(15,2),
  Password VARCHAR(128),
  Level VARCHAR(1),
  EMail VARCHAR(50),
  Manager VARCHAR(15) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE,
  Type INTEGER,
  BankedTime NUMERIC(15,2),
  HolidayTime NUMERIC(15,2),
  DeptNo VARCHAR(20),
  Active INTEGER DEFAULT 1
);

CREATE TABLE EmployeeTime (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  EmployeeID VARCHAR(15) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE,
  WorkDate DATE,
  ClientID VARCHAR(15) REFERENCES Clients (ClientID) ON UPDATE CASCADE,
  ProjectID VARCHAR(15) REFERENCES Projects (ProjectID) ON UPDATE CASCADE,
  TaskID VARCHAR(15) REFERENCES Tasks (TaskID) ON UPDATE CASCADE,
  PhaseID VARCHAR(15) REFERENCES Phases (PhaseID) ON UPDATE CASCADE,
  ActionID VARCHAR(15) REFERENCES Actions (ActionID) ON UPDATE CASCADE,
  Hours NUMERIC(15,2),
  Comments VARCHAR(1000),
  Submitted INTEGER DEFAULT 0,
  Approved INTEGER DEFAULT 0,
  ProjectApproved INTEGER DEFAULT 0,
  BillingType INTEGER DEFAULT 0,
  Invoice VARCHAR(10),
  Archived INTEGER DEFAULT 0
);

CREATE TABLE EmployeeTimeArchive (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  EmployeeID VARCHAR(15) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE,
  WorkDate DATE,
  ClientID VARCHAR(15) REFERENCES Clients (ClientID) ON UPDATE CASCADE,
  ProjectID VARCHAR(15) REFERENCES Projects (ProjectID) ON UPDATE CASCADE,
  TaskID VARCHAR(15) REFERENCES Tasks (TaskID) ON UPDATE CASCADE,
  PhaseID VARCHAR(15) REFERENCES Phases (PhaseID) ON UPDATE CASCADE,
  ActionID VARCHAR(15) REFERENCES Actions (ActionID) ON UPDATE CASCADE,
  Hours NUMERIC(15,2),
  Comments VARCHAR(1000),
  Submitted INTEGER DEFAULT 0,
  Approved INTEGER DEFAULT 0,
  ProjectApproved INTEGER DEFAULT 0,
  BillingType INTEGER DEFAULT 0,
  Invoice VARCHAR(10),
  Archived INTEGER DEFAULT 0
);

CREATE TABLE Equipment (
  EquipmentID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(40),
  ShortDescription VARCHAR(20),
  Type INTEGER,
  Reference VARCHAR(6),
  Rate NUMERIC(15,2),
  LicenseNumber VARCHAR(7),
  EmployeeID VARCHAR(15) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE,
  SerialNumber VARCHAR(20),
  Location VARCHAR(30),
  PurchaseDate DATE,
  Active INTEGER DEFAULT 1
);

CREATE TABLE EquipmentTime (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  EquipmentID VARCHAR(15) REFERENCES Equipment (EquipmentID) ON UPDATE CASCADE,
  WorkDate DATE,
  ClientID VARCHAR(15) REFERENCES Clients (ClientID) ON UPDATE CASCADE,
  ProjectID VARCHAR(15) REFERENCES Projects (ProjectID) ON UPDATE CASCADE,
  TaskID VARCHAR(15) REFERENCES Tasks (TaskID) ON UPDATE CASCADE,
  PhaseID VARCHAR(15) REFERENCES Phases (PhaseID) ON UPDATE CASCADE,
  ActionID VARCHAR(15) REFERENCES Actions (ActionID) ON UPDATE CASCADE,
  Hours NUMERIC(15,2),
  Comments VARCHAR(1000),
  Submitted INTEGER DEFAULT 0,
  Approved INTEGER DEFAULT 0,
  ProjectApproved INTEGER DEFAULT 0,
  BillingType INTEGER DEFAULT 0,
  Invoice VARCHAR(10),
  Archived INTEGER DEFAULT 0
);

CREATE TABLE Estimates (
  EstimateID INTEGER PRIMARY KEY AUTOINCREMENT,
  Description VARCHAR(15),
  EmployeeID VARCHAR(15),
  ClientID VARCHAR(15),
  ProjectID VARCHAR(15),
  TaskID VARCHAR(15),
  EstHrs NUMERIC(15,2),
  ActHrs NUMERIC(15,2),
  EstCost NUMERIC(15,2),
  ActCost NUMERIC(15,2),
  EstStart DATE,
  EstFinish DATE,
  ActStart DATE,
  ActFinish DATE,
  Priority INTEGER,
  Status INTEGER
);

CREATE TABLE Expenses (
  ExpenseID INTEGER PRIMARY KEY AUTOINCREMENT,
  Description VARCHAR(50),
  ProjectID VARCHAR(15),
  TaskID VARCHAR(15),
  ClientID VARCHAR(15),
  EmployeeID VARCHAR(15),
  Invoice VARCHAR(10),
  Amount NUMERIC(15,2),
  ExpenseDate DATE,
  ExpenseType VARCHAR(15) REFERENCES ExpenseTypes (ExpenseType) ON UPDATE CASCADE
);

CREATE TABLE ExpenseTypes (
  ExpenseType VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(30)
);

CREATE TABLE Holidays (
  HolidayDate DATE,
  Holiday VARCHAR(50),
  DivisionID VARCHAR(15) REFERENCES Divisions (DivisionID) ON UPDATE CASCADE
);

CREATE TABLE Invoices (
  Invoice VARCHAR(10) NOT NULL PRIMARY KEY,
  ClientID VARCHAR(15) REFERENCES Clients (ClientID) ON UPDATE CASCADE,
  InvoiceDate DATE,
  PaidDate DATE,
  Paid INTEGER DEFAULT 0
);

CREATE TABLE LeaveRequests (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  EmployeeID VARCHAR(15) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE,
  DateFrom DATE,
  DateTo DATE,
  Reason VARCHAR(255),
  ApproveDate DATE
);

CREATE TABLE Phases (
  PhaseID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(25),
  Rate NUMERIC(15,2),
  TaskID VARCHAR(15) REFERENCES Tasks (TaskID) ON UPDATE CASCADE,
  Active INTEGER DEFAULT 1
);

CREATE TABLE Projects (
  ProjectID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(40),
  Rate NUMERIC(15,2),
  ClientID VARCHAR(15) REFERENCES Clients (ClientID) ON UPDATE CASCADE,
  DivisionID VARCHAR(15),
  DepositHours NUMERIC(15,2),
  Active INTEGER DEFAULT 1
);

CREATE TABLE Tasks (
  TaskID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(25),
  Rate NUMERIC(15,2),
  ProjectID VARCHAR(15) REFERENCES Projects (ProjectID) ON UPDATE CASCADE,
  Active INTEGER DEFAULT 1
);

CREATE TABLE Users (
  LoginID VARCHAR(30) NOT NULL PRIMARY KEY,
  LastIn TIMESTAMP,
  LastOut TIMESTAMP,
  Rate NUMERIC(15,2)
);

CREATE TABLE SchemaVersion (
  Version INTEGER
);

-- Indexes for the frequent lookups: the period of an employee or a piece of
-- equipment, the approval week of a project, the rows of an invoice, a week
-- of expenses, a holiday, the shared option record of a division.
CREATE INDEX ix_et_employee_date ON EmployeeTime (EmployeeID, WorkDate);
CREATE INDEX ix_et_project_date ON EmployeeTime (ProjectID, WorkDate);
CREATE INDEX ix_et_invoice ON EmployeeTime (Invoice);
CREATE INDEX ix_eqt_equipment_date ON EquipmentTime (EquipmentID, WorkDate);
CREATE INDEX ix_eqt_project_date ON EquipmentTime (ProjectID, WorkDate);
CREATE INDEX ix_eta_employee_date ON EmployeeTimeArchive (EmployeeID, WorkDate);
CREATE INDEX ix_eta_project_date ON EmployeeTimeArchive (ProjectID, WorkDate);
CREATE INDEX ix_expenses_employee_date ON Expenses (EmployeeID, ExpenseDate);
CREATE INDEX ix_expenses_invoice ON Expenses (Invoice);
CREATE INDEX ix_holidays_date ON Holidays (HolidayDate);
CREATE UNIQUE INDEX ix_config_division ON Config (DivisionID);

-- Referencing columns that no index or primary key above begins with.
-- Without these every delete or rename of a referenced key scans the
-- referencing table.
CREATE INDEX ix_audit_employee ON Audit (EmployeeID);
CREATE INDEX ix_divisions_admin ON Divisions (AdminID);
CREATE INDEX ix_empprojects_project ON EmployeeProjects (ProjectID);
CREATE INDEX ix_emptasks_task ON EmployeeTasks (TaskID);
CREATE INDEX ix_employees_division ON Employees (DivisionID);
CREATE INDEX ix_employees_manager ON Employees (Manager);
CREATE INDEX ix_et_client ON EmployeeTime (ClientID);
CREATE INDEX ix_et_task ON EmployeeTime (TaskID);
CREATE INDEX ix_et_phase ON EmployeeTime (PhaseID);
CREATE INDEX ix_et_action ON EmployeeTime (ActionID);
CREATE INDEX ix_eta_client ON EmployeeTimeArchive (ClientID);
CREATE INDEX ix_eta_task ON EmployeeTimeArchive (TaskID);
CREATE INDEX ix_eta_phase ON EmployeeTimeArchive (PhaseID);
CREATE INDEX ix_eta_action ON EmployeeTimeArchive (ActionID);
CREATE INDEX ix_equipment_employee ON Equipment (EmployeeID);
CREATE INDEX ix_eqt_client ON EquipmentTime (ClientID);
CREATE INDEX ix_eqt_task ON EquipmentTime (TaskID);
CREATE INDEX ix_eqt_phase ON EquipmentTime (PhaseID);
CREATE INDEX ix_eqt_action ON EquipmentTime (ActionID);
CREATE INDEX ix_expenses_type ON Expenses (ExpenseType);
CREATE INDEX ix_holidays_division ON Holidays (DivisionID);
CREATE INDEX ix_invoices_client ON Invoices (ClientID);
CREATE INDEX ix_leave_employee ON LeaveRequests (EmployeeID);
CREATE INDEX ix_phases_task ON Phases (TaskID);
CREATE INDEX ix_projects_client ON Projects (ClientID);
CREATE INDEX ix_tasks_project ON Tasks (ProjectID);

-- The schema version this script makes.
INSERT INTO SchemaVersion (Version) VALUES (2);
