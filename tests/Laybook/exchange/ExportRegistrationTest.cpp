/*
 * Checks which export formats the module loader lists before and after the first init stage, for
 * two application names. Each row sets the name, sees that neither format is listed yet, advances
 * the stage once and looks both up again. Where the formats are expected, their filter, identifier
 * and order are compared and an exporter is created from each name; elsewhere the row ends once
 * both are seen to be absent.
 */
#include "KivCore/core/KivInit.h"
#include "KivCore/plugins/IOModuleLoader.h"
#include "tests/support/FreshProcess.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace KivSystem;

namespace {

// Matches the whole name exactly and returns the first hit by value; an empty optional means the
// format is not offered.
std::optional<FileFormat> listed(QString const& name)
{
    for (FileFormat const& format : IOModuleLoader::instance().availableExportFormats()) {
        if (format.name == name)
            return format;
    }
    return std::nullopt;
}

struct Program
{
    char const* test;
    char const* name;
    bool offered;
};

// gtest finds this by argument-dependent lookup and prints the name instead of the raw bytes of
// the struct.
void PrintTo(Program const& program, std::ostream* os)
{
    *os << program.name;
}

class ExportRegistration : public ::testing::TestWithParam<Program>
{
};

// The formats are registered once the program advances to stage 0, and only for the
// marker-making program.
TEST_P(ExportRegistration, FormatsOfferedByProgram)
{
    // The init stage and the loader are process-wide singletons and nothing here takes the stage
    // back, so a second row in the same process would not start from an empty list.
    KIV_SKIP_UNLESS_OWN_PROCESS();
    QCoreApplication::setApplicationName(QString::fromLatin1(GetParam().name));
    EXPECT_FALSE(listed(QStringLiteral("DXF-AAMA")).has_value());
    EXPECT_FALSE(listed(QStringLiteral("KIV System Manager (xml)")).has_value());
    KivInit::instance().nextStage();
    ASSERT_EQ(KivInit::instance().currentStage(), KivInit::Stage0);

    std::optional<FileFormat> const dxf = listed(QStringLiteral("DXF-AAMA"));
    std::optional<FileFormat> const xml = listed(QStringLiteral("KIV System Manager (xml)"));
    // Fatal on a mismatch, because the checks further down dereference both optionals.
    ASSERT_EQ(dxf.has_value(), GetParam().offered);
    ASSERT_EQ(xml.has_value(), GetParam().offered);
    if (!GetParam().offered)
        return;
    EXPECT_EQ(xml->filter, QStringLiteral("XML File (*.xml)"));
    EXPECT_EQ(xml->identifier, QString());
    EXPECT_EQ(xml->order, 0);
    EXPECT_TRUE(IOModuleLoader::instance().createExporter(QStringLiteral("KIV System Manager (xml)")));
    EXPECT_EQ(dxf->filter, QStringLiteral("DXF File (*.dxf)"));
    EXPECT_EQ(dxf->identifier, QStringLiteral("dxf_aama"));
    EXPECT_EQ(dxf->order, 155);
    EXPECT_TRUE(IOModuleLoader::instance().createExporter(QStringLiteral("DXF-AAMA")));
}

INSTANTIATE_TEST_SUITE_P(Programs, ExportRegistration,
                         ::testing::Values(Program{"Marker", "KIV Marker", true},
                                           Program{"Tallyra", "KIV Tallyra", false}),
                         [](::testing::TestParamInfo<Program> const& info) {
                             // gtest takes only letters, digits and underscores in a parameter
                             // name, so the suffix comes from the test field and not from the
                             // program name with its space.
                             return std::string(info.param.test);
                         });

} // namespace
