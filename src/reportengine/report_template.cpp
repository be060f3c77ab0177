/*
 * Looks up paper sizes by name and reads and sets template variables by name. Both are linear
 * searches over small lists, and names are matched exactly except paper names, which ignore case.
 */
#include "reportengine/report_template.h"

#include <algorithm>
#include <array>

namespace {

struct TPaperSize
{
    const char* name;
    double width;
    double height;
};

constexpr std::array<TPaperSize, 5> kPaperSizes{{
    {"A3", 297, 420},
    {"A4", 210, 297},
    {"A5", 148, 210},
    {"Letter", 215.9, 279.4},
    {"Legal", 215.9, 355.6},
}};

} // namespace

bool PaperSizeMillimetres(const QString& sizeName, double& width, double& height)
{
    for (const auto& size : kPaperSizes) {
        // Case is ignored, so "a4" matches. On a miss, width and height keep their previous
        // values.
        if (sizeName.compare(QLatin1String(size.name), Qt::CaseInsensitive) == 0) {
            width = size.width;
            height = size.height;
            return true;
        }
    }
    return false;
}

QString TReportTemplate::Variable(const QString& name) const
{
    auto found = std::find_if(variables.begin(), variables.end(),
                              [&](const TReportVariable& variable) { return variable.name == name; });
    // The first variable with exactly this name wins.
    return found == variables.end() ? QString() : found->value;
}

void TReportTemplate::SetVariable(const QString& name, const QString& value)
{
    auto found = std::find_if(variables.begin(), variables.end(),
                              [&](const TReportVariable& variable) { return variable.name == name; });
    // New names go to the end, and existing ones keep their place in the list.
    if (found == variables.end())
        variables.push_back({name, value});
    else
        found->value = value;
}
