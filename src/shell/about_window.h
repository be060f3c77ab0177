#pragma once
// The about window, "About Quorvane Tallyhour": the maker, the product, its version and build, and
// a link to the maker's web site. It takes the configured font and the translation of the
// configured language when it is shown.

#include <QDialog>

class QLabel;
class QPushButton;

// The version and build the about window names.
inline constexpr double kProgramVersion = 5.12;
inline constexpr double kProgramBuild = 5.121;

class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();

    QLabel* lblCompany = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* lblBuild = nullptr;
    QLabel* lblWebSite = nullptr;
    QPushButton* OKButton = nullptr;
};

// Shows the about window modally, owned by owner.
void ShowAboutBox(QWidget* owner);
