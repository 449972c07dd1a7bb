// The language texts: the id table's coverage and gaps, a sample of ids against their texts,
// and assignments seen through the table.
#include "library/core/ExCnst.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tabulon;

TEST(ExCnst, IdTableMapsDistinctTextsToEveryIdButTheGaps) {
    std::set<const std::string*> variables;
    for (int id = 0; id < LanguageIdCount; ++id) {
        const std::string* variable = LanguageVariable(id);
        if (id == 48 || id == 49) {
            EXPECT_EQ(variable, nullptr) << id;
            continue;
        }
        ASSERT_NE(variable, nullptr) << id;
        EXPECT_FALSE(variable->empty()) << id;
        variables.insert(variable);
    }
    EXPECT_EQ(variables.size(), 128u);
    for (int id : {-1, 130, 200, -2147483647 - 1}) EXPECT_EQ(LanguageVariable(id), nullptr) << id;
    // Texts without an id are reached by no id.
    for (const std::string* unmapped : {&strTrue, &strFalse, &strField, &strTextFieldName, &strExportStart})
        EXPECT_EQ(variables.count(unmapped), 0u);
}

TEST(ExCnst, IdsGiveTheirVariables) {
    struct Row {
        int Id;
        const std::string* Variable;
        const char* Text;
    };
    const Row rows[] = {
        {0, &strPropertyError, "Property %s is not specified."},
        {8, &strExporting, "Exporting..."},
        {13, &strBtnBack, "< &Back"},
        {29, &strFormat1, "Paradox file (*.db)"},
        {47, &strFormatJ, "LDAP DataInterchangeFormat (*.ldif)"},
        {50, &strFileOrigin, "File Origin:"},
        {64, &strDelimiter5, "Other symbol:"},
        {70, &strAllFiles, "All files (*.*)|*.*"},
        {72, &SgbTitle, " Title "},
        {127, &strExportOriginalValueTypes, "export the original value types"},
        {128, &strOldFileKept, "The file %s was not replaced; it is as it was before the export."},
        {129, &strOldTableKept, "The table %s was not replaced; it is as it was before the export."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LanguageVariable(row.Id), row.Variable) << row.Id;
        EXPECT_EQ(*row.Variable, row.Text) << row.Id;
    }
    EXPECT_EQ(strTrue, "True");
    EXPECT_EQ(strFalse, "False");
    EXPECT_EQ(strFileOverwrite, "%s file exists. To overwrite this file?");
}

TEST(ExCnst, AnAssignedTextIsWhatTheTableGives) {
    const std::string saved = strExportOk;
    strExportOk = "Fertig.";
    EXPECT_EQ(*LanguageVariable(4), "Fertig.");
    strExportOk = saved;
}
