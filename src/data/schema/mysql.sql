-- Tallyhour database creation script for MySQL and MariaDB (InnoDB, utf8mb4).
-- Made from the schema description in src/data/schema_description.cpp
-- by "tallyhour-db creation-script": change that, not this file.
-- Loader rules (README.md): a statement ends with a semicolon as the last
-- character of a line, no other semicolon appears, comments are whole lines.
-- Flags are TINYINT(1), never BIT: a BIT column reads back as a raw byte.
-- Date-times keep milliseconds (DATETIME(3)).
-- Indexes come before the foreign keys so that InnoDB uses them for the keys.

CREATE TABLE Actions (
  ActionID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(25),
  Rate DECIMAL(15,2),
  Active TINYINT(1) DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Audit (
  EmployeeID VARCHAR(15),
  LoginID VARCHAR(30),
  TimesheetDate DATE,
  ModifyDate DATETIME(3),
  State VARCHAR(100)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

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
  Rate DECIMAL(15,2),
  Active TINYINT(1) DEFAULT 1,
  AllowOvertime TINYINT(1) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Config (
  ini LONGTEXT,
  DivisionID VARCHAR(15),
  LastUpdate DATETIME(3)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Divisions (
  DivisionID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(25),
  AdminID VARCHAR(15)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE EmployeeProjects (
  EmployeeID VARCHAR(15) NOT NULL,
  ProjectID VARCHAR(15) NOT NULL,
  Rate DECIMAL(15,2),
  PRIMARY KEY (EmployeeID, ProjectID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE EmployeeTasks (
  EmployeeID VARCHAR(15) NOT NULL,
  TaskID VARCHAR(15) NOT NULL,
  Rate DECIMAL(15,2),
  PRIMARY KEY (EmployeeID, TaskID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Employees (
  EmployeeID VARCHAR(15) NOT NULL PRIMARY KEY,
  Name VARCHAR(25),
  DivisionID VARCHAR(15),
  ShiftID VARCHAR(10),
  Rate DECIMAL(15,2),
  Password VARCHAR(128),
  Level VARCHAR(1),
  EMail VARCHAR(50),
  Manager VARCHAR(15),
  Type INT,
  BankedTime DECIMAL(15,2),
  HolidayTime DECIMAL(15,2),
  DeptNo VARCHAR(20),
  Active TINYINT(1) DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE EmployeeTime (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  EmployeeID VARCHAR(15),
  WorkDate DATE,
  ClientID VARCHAR(15),
  ProjectID VARCHAR(15),
  TaskID VARCHAR(15),
  PhaseID VARCHAR(15),
  ActionID VARCHAR(15),
  Hours DECIMAL(15,2),
  Comments VARCHAR(1000),
  Submitted TINYINT(1) DEFAULT 0,
  Approved TINYINT(1) DEFAULT 0,
  ProjectApproved TINYINT(1) DEFAULT 0,
  BillingType INT DEFAULT 0,
  Invoice VARCHAR(10),
  Archived TINYINT(1) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE EmployeeTimeArchive (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  EmployeeID VARCHAR(15),
  WorkDate DATE,
  ClientID VARCHAR(15),
  ProjectID VARCHAR(15),
  TaskID VARCHAR(15),
  PhaseID VARCHAR(15),
  ActionID VARCHAR(15),
  Hours DECIMAL(15,2),
  Comments VARCHAR(1000),
  Submitted TINYINT(1) DEFAULT 0,
  Approved TINYINT(1) DEFAULT 0,
  ProjectApproved TINYINT(1) DEFAULT 0,
  BillingType INT DEFAULT 0,
  Invoice VARCHAR(10),
  Archived TINYINT(1) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Equipment (
  EquipmentID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(40),
  ShortDescription VARCHAR(20),
  Type INT,
  Reference VARCHAR(6),
  Rate DECIMAL(15,2),
  LicenseNumber VARCHAR(7),
  EmployeeID VARCHAR(15),
  SerialNumber VARCHAR(20),
  Location VARCHAR(30),
  PurchaseDate DATE,
  Active TINYINT(1) DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE EquipmentTime (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  EquipmentID VARCHAR(15),
  WorkDate DATE,
  ClientID VARCHAR(15),
  ProjectID VARCHAR(15),
  TaskID VARCHAR(15),
  PhaseID VARCHAR(15),
  ActionID VARCHAR(15),
  Hours DECIMAL(15,2),
  Comments VARCHAR(1000),
  Submitted TINYINT(1) DEFAULT 0,
  Approved TINYINT(1) DEFAULT 0,
  ProjectApproved TINYINT(1) DEFAULT 0,
  BillingType INT DEFAULT 0,
  Invoice VARCHAR(10),
  Archived TINYINT(1) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Estimates (
  EstimateID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Description VARCHAR(15),
  EmployeeID VARCHAR(15),
  ClientID VARCHAR(15),
  ProjectID VARCHAR(15),
  TaskID VARCHAR(15),
  EstHrs DECIMAL(15,2),
  ActHrs DECIMAL(15,2),
  EstCost DECIMAL(15,2),
  ActCost DECIMAL(15,2),
  EstStart DATE,
  EstFinish DATE,
  ActStart DATE,
  ActFinish DATE,
  Priority INT,
  Status INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Expenses (
  ExpenseID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  Description VARCHAR(50),
  ProjectID VARCHAR(15),
  TaskID VARCHAR(15),
  ClientID VARCHAR(15),
  EmployeeID VARCHAR(15),
  Invoice VARCHAR(10),
  Amount DECIMAL(15,2),
  ExpenseDate DATE,
  ExpenseType VARCHAR(15)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE ExpenseTypes (
  ExpenseType VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(30)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Holidays (
  HolidayDate DATE,
  Holiday VARCHAR(50),
  DivisionID VARCHAR(15)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Invoices (
  Invoice VARCHAR(10) NOT NULL PRIMARY KEY,
  ClientID VARCHAR(15),
  InvoiceDate DATE,
  PaidDate DATE,
  Paid TINYINT(1) DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE LeaveRequests (
  ID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  EmployeeID VARCHAR(15),
  DateFrom DATE,
  DateTo DATE,
  Reason VARCHAR(255),
  ApproveDate DATE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Phases (
  PhaseID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(25),
  Rate DECIMAL(15,2),
  TaskID VARCHAR(15),
  Active TINYINT(1) DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Projects (
  ProjectID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(40),
  Rate DECIMAL(15,2),
  ClientID VARCHAR(15),
  DivisionID VARCHAR(15),
  DepositHours DECIMAL(15,2),
  Active TINYINT(1) DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Tasks (
  TaskID VARCHAR(15) NOT NULL PRIMARY KEY,
  Description VARCHAR(25),
  Rate DECIMAL(15,2),
  ProjectID VARCHAR(15),
  Active TINYINT(1) DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Users (
  LoginID VARCHAR(30) NOT NULL PRIMARY KEY,
  LastIn DATETIME(3),
  LastOut DATETIME(3),
  Rate DECIMAL(15,2)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE SchemaVersion (
  Version INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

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
-- InnoDB treats a cascade back into the table being updated as RESTRICT, so
-- the manager reference has no cascade here.
ALTER TABLE Audit ADD CONSTRAINT fk_audit_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE Divisions ADD CONSTRAINT fk_divisions_admin
  FOREIGN KEY (AdminID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE EmployeeProjects ADD CONSTRAINT fk_empprojects_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE EmployeeProjects ADD CONSTRAINT fk_empprojects_project
  FOREIGN KEY (ProjectID) REFERENCES Projects (ProjectID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTasks ADD CONSTRAINT fk_emptasks_employee
  FOREIGN KEY (EmployeeID) REFERENCES Employees (EmployeeID) ON UPDATE CASCADE;
ALTER TABLE EmployeeTasks ADD CONSTRAINT fk_emptasks_task
  FOREIGN KEY (TaskID) REFERENCES Tasks (TaskID) ON UPDATE CASCADE;
ALTER TABLE Employees ADD CONSTRAINT fk_employees_division
  FOREIGN KEY (DivisionID) REFERENCES Divisions (DivisionID) ON UPDATE CASCADE;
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
  FOREIGN KEY (TaskID) REFERENCES Tasks (TaskID) ON UPDATE CASCADE;
ALTER TABLE Projects ADD CONSTRAINT fk_projects_client
  FOREIGN KEY (ClientID) REFERENCES Clients (ClientID) ON UPDATE CASCADE;
ALTER TABLE Tasks ADD CONSTRAINT fk_tasks_project
  FOREIGN KEY (ProjectID) REFERENCES Projects (ProjectID) ON UPDATE CASCADE;

-- The schema version this script makes.
INSERT INTO SchemaVersion (Version) VALUES (2);
