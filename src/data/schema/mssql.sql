-- Tallyhour database creation script for Microsoft SQL Server 2016 and later.
-- Made from the schema description in src/data/schema_description.cpp
-- by "tallyhour-db creation-script": change that, not this file.
-- Loader rules (README.md): a statement ends with a semicolon as the last
-- character of a line, no other semicolon appears, comments are whole lines.
-- Flags are BIT columns, which the program reads as booleans on SQL Server.
-- Text columns are NVARCHAR so that any script can be stored.

CREATE TABLE Actions (
  ActionID NVARCHAR(15) NOT NULL PRIMARY KEY,
  Description NVARCHAR(25),
  Rate NUMERIC(15,2),
  Active BIT DEFAULT 1
);

CREATE TABLE Audit (
  EmployeeID NVARCHAR(15),
  LoginID NVARCHAR(30),
  TimesheetDate DATE,
  ModifyDate DATETIME2(3),
  State NVARCHAR(100)
);

CREATE TABLE Clients (
  ClientID NVARCHAR(15) NOT NULL PRIMARY KEY,
  Name NVARCHAR(50),
  Contact NVARCHAR(50),
  Address1 NVARCHAR(20),
  Address2 NVARCHAR(20),
  City NVARCHAR(15),
  State NVARCHAR(15),
  Country NVARCHAR(15),
  Postal NVARCHAR(15),
  EMail NVARCHAR(50),
  Web NVARCHAR(50),
  Phone NVARCHAR(20),
  Fax NVARCHAR(20),
  Rate NUMERIC(15,2),
  Active BIT DEFAULT 1,
  AllowOvertime BIT DEFAULT 0
);

CREATE TABLE Config (
  ini NVARCHAR(MAX),
  DivisionID NVARCHAR(15),
  LastUpdate DATETIME2(3)
);

CREATE TABLE Divisions (
  DivisionID NVARCHAR(15) NOT NULL PRIMARY KEY,
  Description NVARCHAR(25),
  AdminID NVARCHAR(15)
);

CREATE TABLE EmployeeProjects (
  EmployeeID NVARCHAR(15) NOT NULL,
  ProjectID NVARCHAR(15) NOT NULL,
  Rate NUMERIC(15,2),
  PRIMARY KEY (EmployeeID, ProjectID)
);

CREATE TABLE EmployeeTasks (
  EmployeeID NVARCHAR(15) NOT NULL,
  TaskID NVARCHAR(15) NOT NULL,
  Rate NUMERIC(15,2),
  PRIMARY KEY (EmployeeID, TaskID)
);

CREATE TABLE Employees (
  EmployeeID NVARCHAR(15) NOT NULL PRIMARY KEY,
  Name NVARCHAR(25),
  DivisionID NVARCHAR(15),
  ShiftID NVARCHAR(10),
  Rate NUMERIC(15,2),
  Password NVARCHAR(128),
  Level NVARCHAR(1),
  EMail NVARCHAR(50),
  Manager NVARCHAR(15),
  Type INT,
  BankedTime NUMERIC(15,2),
  HolidayTime NUMERIC(15,2),
  DeptNo NVARCHAR(20),
  Active BIT DEFAULT 1
);

CREATE TABLE EmployeeTime (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  EmployeeID NVARCHAR(15),
  WorkDate DATE,
  ClientID NVARCHAR(15),
  ProjectID NVARCHAR(15),
  TaskID NVARCHAR(15),
  PhaseID NVARCHAR(15),
  ActionID NVARCHAR(15),
  Hours NUMERIC(15,2),
  Comments NVARCHAR(1000),
  Submitted BIT DEFAULT 0,
  Approved BIT DEFAULT 0,
  ProjectApproved BIT DEFAULT 0,
  BillingType INT DEFAULT 0,
  Invoice NVARCHAR(10),
  Archived BIT DEFAULT 0
);

CREATE TABLE EmployeeTimeArchive (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  EmployeeID NVARCHAR(15),
  WorkDate DATE,
  ClientID NVARCHAR(15),
  ProjectID NVARCHAR(15),
  TaskID NVARCHAR(15),
  PhaseID NVARCHAR(15),
  ActionID NVARCHAR(15),
  Hours NUMERIC(15,2),
  Comments NVARCHAR(1000),
  Submitted BIT DEFAULT 0,
  Approved BIT DEFAULT 0,
  ProjectApproved BIT DEFAULT 0,
  BillingType INT DEFAULT 0,
  Invoice NVARCHAR(10),
  Archived BIT DEFAULT 0
);

CREATE TABLE Equipment (
  EquipmentID NVARCHAR(15) NOT NULL PRIMARY KEY,
  Description NVARCHAR(40),
  ShortDescription NVARCHAR(20),
  Type INT,
  Reference NVARCHAR(6),
  Rate NUMERIC(15,2),
  LicenseNumber NVARCHAR(7),
  EmployeeID NVARCHAR(15),
  SerialNumber NVARCHAR(20),
  Location NVARCHAR(30),
  PurchaseDate DATE,
  Active BIT DEFAULT 1
);

CREATE TABLE EquipmentTime (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  EquipmentID NVARCHAR(15),
  WorkDate DATE,
  ClientID NVARCHAR(15),
  ProjectID NVARCHAR(15),
  TaskID NVARCHAR(15),
  PhaseID NVARCHAR(15),
  ActionID NVARCHAR(15),
  Hours NUMERIC(15,2),
  Comments NVARCHAR(1000),
  Submitted BIT DEFAULT 0,
  Approved BIT DEFAULT 0,
  ProjectApproved BIT DEFAULT 0,
  BillingType INT DEFAULT 0,
  Invoice NVARCHAR(10),
  Archived BIT DEFAULT 0
);

CREATE TABLE Estimates (
  EstimateID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Description NVARCHAR(15),
  EmployeeID NVARCHAR(15),
  ClientID NVARCHAR(15),
  ProjectID NVARCHAR(15),
  TaskID NVARCHAR(15),
  EstHrs NUMERIC(15,2),
  ActHrs NUMERIC(15,2),
  EstCost NUMERIC(15,2),
  ActCost NUMERIC(15,2),
  EstStart DATE,
  EstFinish DATE,
  ActStart DATE,
  ActFinish DATE,
  Priority INT,
  Status INT
);

CREATE TABLE Expenses (
  ExpenseID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  Description NVARCHAR(50),
  ProjectID NVARCHAR(15),
  TaskID NVARCHAR(15),
  ClientID NVARCHAR(15),
  EmployeeID NVARCHAR(15),
  Invoice NVARCHAR(10),
  Amount NUMERIC(15,2),
  ExpenseDate DATE,
  ExpenseType NVARCHAR(15)
);

CREATE TABLE ExpenseTypes (
  ExpenseType NVARCHAR(15) NOT NULL PRIMARY KEY,
  Description NVARCHAR(30)
);

CREATE TABLE Holidays (
  HolidayDate DATE,
  Holiday NVARCHAR(50),
  DivisionID NVARCHAR(15)
);

CREATE TABLE Invoices (
  Invoice NVARCHAR(10) NOT NULL PRIMARY KEY,
  ClientID NVARCHAR(15),
  InvoiceDate DATE,
  PaidDate DATE,
  Paid BIT DEFAULT 0
);

CREATE TABLE LeaveRequests (
  ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  EmployeeID NVARCHAR(15),
  DateFrom DATE,
  DateTo DATE,
  Reason NVARCHAR(255),
  ApproveDate DATE
);

CREATE TABLE Phases (
  PhaseID NVARCHAR(15) NOT NULL PRIMARY KEY,
  Description NVARCHAR(25),
  Rate NUMERIC(15,2),
  TaskID NVARCHAR(15),
  Active BIT DEFAULT 1
);

CREATE TABLE Projects (
  ProjectID NVARCHAR(15) NOT NULL PRIMARY KEY,
  Description NVARCHAR(40),
  Rate NUMERIC(15,2),
  ClientID NVARCHAR(15),
  DivisionID NVARCHAR(15),
  DepositHours NUMERIC(15,2),
  Active BIT DEFAULT 1
);

CREATE TABLE Tasks (
  TaskID NVARCHAR(15) NOT NULL PRIMARY KEY,
  Description NVARCHAR(25),
  Rate NUMERIC(15,2),
  ProjectID NVARCHAR(15),
  Active BIT DEFAULT 1
);

CREATE TABLE Users (
  LoginID NVARCHAR(30) NOT NULL PRIMARY KEY,
  LastIn DATETIME2(3),
  LastOut DATETIME2(3),
  Rate NUMERIC(15,2)
);

CREATE TABLE SchemaVersion (
  Version INT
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

-- Relations. Deleting a referenced row fails.
-- Renaming a key in a record window carries the new key into every row
-- that refers to it, also where the database has no cascade.
-- SQL Server refuses cascades that meet again or run in a circle, so the
-- references of projects, tasks, phases, divisions and managers have none.
ALTER TABLE Audit ADD CONSTRAINT fk_audit_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE Divisions ADD CONSTRAINT fk_divisions_admin
  FOREIGN KEY (AdminID) REFERENCES Employees (EmployeeID);
ALTER TABLE EmployeeProjects ADD CONSTRAINT fk_empprojects_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE EmployeeProjects ADD CONSTRAINT fk_empprojects_project
  FOREIGN KEY (ProjectID) REFERENCES Projects (ProjectID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTasks ADD CONSTRAINT fk_emptasks_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTasks ADD CONSTRAINT fk_emptasks_task
  FOREIGN KEY (TaskID) REFERENCES Tasks (TaskID) ON UPDATE CASCADE;
ALTER TABLE Employees ADD CONSTRAINT fk_employees_division
  FOREIGN KEY (DivisionID) REFERENCES Divisions (DivisionID);
ALTER TABLE Employees ADD CONSTRAINT fk_employees_manager
  FOREIGN KEY (Manager) REFERENCES Employees (EmployeeID);
ALTER TABLE EmployeeTime ADD CONSTRAINT fk_et_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTime ADD CONSTRAINT fk_et_client
  FOREIGN KEY (ClientID) REFERENCES Clients (ClientID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTime ADD CONSTRAINT fk_et_project
  FOREIGN KEY (ProjectID) REFERENCES Projects (ProjectID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTime ADD CONSTRAINT fk_et_task
  FOREIGN KEY (TaskID) REFERENCES Tasks (TaskID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTime ADD CONSTRAINT fk_et_phase
  FOREIGN KEY (PhaseID) REFERENCES Phases (PhaseID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTime ADD CONSTRAINT fk_et_action
  FOREIGN KEY (ActionID) REFERENCES Actions (ActionID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTimeArchive ADD CONSTRAINT fk_eta_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTimeArchive ADD CONSTRAINT fk_eta_client
  FOREIGN KEY (ClientID) REFERENCES Clients (ClientID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTimeArchive ADD CONSTRAINT fk_eta_project
  FOREIGN KEY (ProjectID) REFERENCES Projects (ProjectID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTimeArchive ADD CONSTRAINT fk_eta_task
  FOREIGN KEY (TaskID) REFERENCES Tasks (TaskID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTimeArchive ADD CONSTRAINT fk_eta_phase
  FOREIGN KEY (PhaseID) REFERENCES Phases (PhaseID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTimeArchive ADD CONSTRAINT fk_eta_action
  FOREIGN KEY (ActionID) REFERENCES Actions (ActionID) ON UPDATE CASCADE;
ALTER TABLE Equipment ADD CONSTRAINT fk_equipment_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE EquipmentTime ADD CONSTRAINT fk_eqt_equipment
  FOREIGN KEY (EquipmentID) REFERENCES Equipment (EquipmentID) ON UPDATE CASCADE;
ALTER TABLE EquipmentTime ADD CONSTRAINT fk_eqt_client
  FOREIGN KEY (ClientID) REFERENCES Clients (ClientID) ON UPDATE CASCADE;
ALTER TABLE EquipmentTime ADD CONSTRAINT fk_eqt_project
  FOREIGN KEY (ProjectID) REFERENCES Projects (ProjectID) ON UPDATE CASCADE;
ALTER TABLE EquipmentTime ADD CONSTRAINT fk_eqt_task
  FOREIGN KEY (TaskID) REFERENCES Tasks (TaskID) ON UPDATE CASCADE;
ALTER TABLE EquipmentTime ADD CONSTRAINT fk_eqt_phase
  FOREIGN KEY (PhaseID) REFERENCES Phases (PhaseID) ON UPDATE CASCADE;
ALTER TABLE EquipmentTime ADD CONSTRAINT fk_eqt_action
  FOREIGN KEY (ActionID) REFERENCES Actions (ActionID) ON UPDATE CASCADE;
ALTER TABLE Expenses ADD CONSTRAINT fk_expenses_type
  FOREIGN KEY (ExpenseType) REFERENCES ExpenseTypes (ExpenseType) ON UPDATE CASCADE;
ALTER TABLE Holidays ADD CONSTRAINT fk_holidays_division
  FOREIGN KEY (DivisionID) REFERENCES Divisions (DivisionID) ON UPDATE CASCADE;
ALTER TABLE Invoices ADD CONSTRAINT fk_invoices_client
  FOREIGN KEY (ClientID) REFERENCES Clients (ClientID) ON UPDATE CASCADE;
ALTER TABLE LeaveRequests ADD CONSTRAINT fk_leave_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE Phases ADD CONSTRAINT fk_phases_task
  FOREIGN KEY (TaskID) REFERENCES Tasks (TaskID);
ALTER TABLE Projects ADD CONSTRAINT fk_projects_client
  FOREIGN KEY (ClientID) REFERENCES Clients (ClientID);
ALTER TABLE Tasks ADD CONSTRAINT fk_tasks_project
  FOREIGN KEY (ProjectID) REFERENCES Projects (ProjectID);

-- The schema version this script makes.
INSERT INTO SchemaVersion (Version) VALUES (2);
