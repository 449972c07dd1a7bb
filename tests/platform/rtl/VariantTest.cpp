// Tests of the Variant: the type each constructor gives, every source type converted to every
// target type with the platform's error texts, comparisons across types, arrays and copying.
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace platform;

namespace {

// An expected platform error: its class name and its text.
struct Raised {
    const char* ClassName;
    std::string Message;
};

// Runs `call`; the text of what it raised, or std::nullopt when it raised nothing.
std::optional<Raised> RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const EVariantError& e) {
        return Raised{e.ClassName(), e.Message()};
    } catch (const Exception& e) {
        return Raised{"(not an EVariantError)", e.Message()};
    }
    return std::nullopt;
}

#define EXPECT_RAISES(call, className, message)              \
    do {                                                     \
        const auto raised = RaisedBy([&] { (void)(call); }); \
        ASSERT_TRUE(raised.has_value()) << "nothing raised"; \
        EXPECT_STREQ(raised->ClassName, className);          \
        EXPECT_EQ(raised->Message, message);                 \
    } while (false)

std::string CouldNotConvert(const char* from, const char* to) {
    return std::string("Could not convert variant of type (") + from + ") into type (" + to + ")";
}

std::string Overflow(const char* from, const char* to) {
    return std::string("Overflow while converting variant of type (") + from + ") into type (" + to +
           ")";
}

class TestDispatch : public IDispatch {};

Variant DispatchVariant() {
    return Variant(std::shared_ptr<IDispatch>(std::make_shared<TestDispatch>()));
}

TDateTime July4() { return EncodeDate(2003, 7, 4); }

}  // namespace

static_assert(!std::is_constructible_v<Variant, char>, "a char is not a number");
static_assert(!std::is_constructible_v<Variant, const int*>, "pointers do not become Booleans");
static_assert(!std::is_constructible_v<Variant, std::nullptr_t>);
static_assert(std::is_constructible_v<Variant, char*>);
static_assert(std::is_nothrow_move_constructible_v<Variant>);

TEST(Variant, ConstructorsAndFactoriesGiveTheirTypeCodes) {
    const struct {
        const char* Name;
        Variant Value;
        TVarType Type;
    } rows[] = {
        {"default", Variant(), varEmpty},
        {"Unassigned", Unassigned(), varEmpty},
        {"Null", Null(), varNull},
        {"int", Variant(42), varInteger},
        {"int64", Variant(std::int64_t{1} << 40), varInt64},
        {"long long", Variant(5LL), varInt64},
        {"double", Variant(1.5), varDouble},
        {"bool", Variant(true), varBoolean},
        {"const char*", Variant("x"), varString},
        {"std::string", Variant(std::string("x")), varString},
        {"string_view", Variant(std::string_view("x")), varString},
        {"Currency", Variant(Currency::FromScaled(12500)), varCurrency},
        {"Smallint", VarFromSmallint(-3), varSmallint},
        {"Byte", VarFromByte(200), varByte},
        {"Single", VarFromSingle(1.1f), varSingle},
        {"Date", VarFromDateTime(July4()), varDate},
        {"dispatch", DispatchVariant(), varDispatch},
        {"nil dispatch", Variant(std::shared_ptr<IDispatch>()), varDispatch},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(VarType(row.Value), row.Type);
        EXPECT_EQ(VarIsNull(row.Value), row.Type == varNull);
        EXPECT_EQ(VarIsEmpty(row.Value), row.Type == varEmpty);
        EXPECT_FALSE(VarIsArray(row.Value));
    }
    EXPECT_EQ(Variant(static_cast<const char*>(nullptr)).AsString(), "");
}

// One source value converted by VarAsType to one target: the result's text (VarToStr) or the
// error raised.
struct ConversionRow {
    const char* Name;
    Variant Source;
    TVarType Target;
    std::string Expected;         // VarToStr of the result
    const char* Error = nullptr;  // class name when the conversion raises Expected
};

TEST(Variant, VarAsTypeConvertsEachSourceToEachTarget) {
    constexpr const char* cast = "EVariantTypeCastError";
    constexpr const char* over = "EVariantOverflowError";
    const Variant array = VarArrayCreate({0, 1}, varVariant);
    const ConversionRow rows[] = {
        // Empty becomes the target's zero.
        {"Empty to Integer", Unassigned(), varInteger, "0"},
        {"Empty to String", Unassigned(), varString, ""},
        {"Empty to Boolean", Unassigned(), varBoolean, "False"},
        {"Empty to Date", Unassigned(), varDate, "12/30/1899"},
        {"Empty to Currency", Unassigned(), varCurrency, "0"},
        {"Empty to Double", Unassigned(), varDouble, "0"},
        {"Empty to Null", Unassigned(), varNull, ""},
        // Null converts to nothing but Null and Empty.
        {"Null to Integer", Null(), varInteger, CouldNotConvert("Null", "Integer"), cast},
        {"Null to String", Null(), varString, CouldNotConvert("Null", "String"), cast},
        {"Null to Boolean", Null(), varBoolean, CouldNotConvert("Null", "Boolean"), cast},
        {"Null to Double", Null(), varDouble, CouldNotConvert("Null", "Double"), cast},
        {"Null to Date", Null(), varDate, CouldNotConvert("Null", "Date"), cast},
        {"Null to Currency", Null(), varCurrency, CouldNotConvert("Null", "Currency"), cast},
        {"Null to Byte", Null(), varByte, CouldNotConvert("Null", "Byte"), cast},
        {"Null to Smallint", Null(), varSmallint, CouldNotConvert("Null", "Smallint"), cast},
        {"Null to Int64", Null(), varInt64, CouldNotConvert("Null", "Int64"), cast},
        {"Null to Single", Null(), varSingle, CouldNotConvert("Null", "Single"), cast},
        {"Null to Empty", Null(), varEmpty, ""},
        // Whole numbers.
        {"Integer to String", Variant(42), varString, "42"},
        {"Integer to Double", Variant(42), varDouble, "42"},
        {"Integer to Boolean", Variant(42), varBoolean, "True"},
        {"zero to Boolean", Variant(0), varBoolean, "False"},
        {"Integer to Currency", Variant(-42), varCurrency, "-42"},
        {"Integer to Date", Variant(1), varDate, "12/31/1899"},
        {"Integer to Byte", Variant(255), varByte, "255"},
        {"Integer above Byte", Variant(256), varByte, Overflow("Integer", "Byte"), over},
        {"negative to Byte", Variant(-1), varByte, Overflow("Integer", "Byte"), over},
        {"Integer above Smallint", Variant(40000), varSmallint, Overflow("Integer", "Smallint"), over},
        {"Smallint to String", VarFromSmallint(-3), varString, "-3"},
        {"Byte to Smallint", VarFromByte(200), varSmallint, "200"},
        {"Int64 to String", Variant(std::int64_t{1234567890123}), varString, "1234567890123"},
        {"Int64 above Integer", Variant(std::int64_t{1} << 31), varInteger, Overflow("Int64", "Integer"),
         over},
        {"Int64 above Currency", Variant(std::numeric_limits<std::int64_t>::max()), varCurrency,
         Overflow("Int64", "Currency"), over},
        // Floating point: ties round to even.
        {"Double to String", Variant(0.1), varString, "0.1"},
        {"large Double to String", Variant(1e20), varString, "1E20"},
        {"2.5 to Integer", Variant(2.5), varInteger, "2"},
        {"3.5 to Integer", Variant(3.5), varInteger, "4"},
        {"-2.5 to Integer", Variant(-2.5), varInteger, "-2"},
        {"Double above Integer", Variant(1e10), varInteger, Overflow("Double", "Integer"), over},
        {"Double above Int64", Variant(1e19), varInt64, Overflow("Double", "Int64"), over},
        {"NaN to Integer", Variant(std::nan("")), varInteger, Overflow("Double", "Integer"), over},
        {"Double above Single", Variant(1e300), varSingle, Overflow("Double", "Single"), over},
        {"Double above Currency", Variant(1e300), varCurrency, Overflow("Double", "Currency"), over},
        {"NaN to Currency", Variant(std::nan("")), varCurrency, Overflow("Double", "Currency"), over},
        {"Double to Currency", Variant(1.23456), varCurrency, "1.2346"},
        {"fraction to Boolean", Variant(0.5), varBoolean, "True"},
        {"Double to Date", Variant(36526.75), varDate, "1/1/2000 6:00:00 PM"},
        {"Single widened", VarFromSingle(1.1f), varDouble, "1.10000002384186"},
        {"Single to String", VarFromSingle(1.1f), varString, "1.10000002384186"},
        // Currency.
        {"Currency to String", Variant(Currency::FromScaled(125000)), varString, "12.5"},
        {"Currency to Double", Variant(Currency::FromScaled(125000)), varDouble, "12.5"},
        {"Currency 2.5 to Integer", Variant(Currency::FromScaled(25000)), varInteger, "2"},
        {"Currency -3.5 to Integer", Variant(Currency::FromScaled(-35000)), varInteger, "-4"},
        {"Currency 2.5001 to Integer", Variant(Currency::FromScaled(25001)), varInteger, "3"},
        {"Currency zero to Boolean", Variant(Currency()), varBoolean, "False"},
        // Dates.
        {"noon to String", VarFromDateTime(July4() + 0.5), varString, "7/4/2003 12:00:00 PM"},
        {"midnight to String", VarFromDateTime(July4()), varString, "7/4/2003"},
        {"Date to Double", VarFromDateTime(July4() + 0.5), varDouble, "37806.5"},
        {"Date to Integer", VarFromDateTime(July4() + 0.6), varInteger, "37807"},
        // Booleans: True is -1 as a number.
        {"True to String", Variant(true), varString, "True"},
        {"False to String", Variant(false), varString, "False"},
        {"True to Integer", Variant(true), varInteger, "-1"},
        {"False to Integer", Variant(false), varInteger, "0"},
        {"True to Double", Variant(true), varDouble, "-1"},
        {"True to Currency", Variant(true), varCurrency, "-1"},
        {"True to Byte", Variant(true), varByte, Overflow("Boolean", "Byte"), over},
        // Strings.
        {"digits to Integer", Variant("42"), varInteger, "42"},
        {"blanks around digits", Variant(" 42 "), varInteger, "42"},
        {"hexadecimal to Integer", Variant("$FF"), varInteger, "255"},
        {"decimal text to Integer", Variant("2.5"), varInteger, "2"},
        {"decimal text to Double", Variant("1.5"), varDouble, "1.5"},
        {"text to Currency", Variant("1.25"), varCurrency, "1.25"},
        {"letters to Integer", Variant("abc"), varInteger, CouldNotConvert("String", "Integer"), cast},
        {"letters to Double", Variant("abc"), varDouble, CouldNotConvert("String", "Double"), cast},
        {"letters to Currency", Variant("abc"), varCurrency, CouldNotConvert("String", "Currency"),
         cast},
        {"empty text to Integer", Variant(""), varInteger, CouldNotConvert("String", "Integer"), cast},
        {"text above Integer", Variant("99999999999"), varInteger, Overflow("String", "Integer"), over},
        {"text above Byte", Variant("300"), varByte, Overflow("String", "Byte"), over},
        {"true in lower case", Variant("true"), varBoolean, "True"},
        {"FALSE in upper case", Variant("FALSE"), varBoolean, "False"},
        {"number -1 to Boolean", Variant("-1"), varBoolean, "True"},
        {"number 0 to Boolean", Variant("0"), varBoolean, "False"},
        {"yes to Boolean", Variant("yes"), varBoolean, CouldNotConvert("String", "Boolean"), cast},
        {"short date to Date", Variant("7/4/2003"), varDate, "7/4/2003"},
        {"date and time to Date", Variant("7/4/2003 3:05:09 PM"), varDate, "7/4/2003 3:05:09 PM"},
        {"24-hour time to Date", Variant("15:30"), varDate, "12/30/1899 3:30:00 PM"},
        {"impossible date", Variant("2/30/2003"), varDate, CouldNotConvert("String", "Date"), cast},
        {"month beyond a Word", Variant("65537/4/2003"), varDate, CouldNotConvert("String", "Date"),
         cast},
        {"number to Date", Variant("37806"), varDate, CouldNotConvert("String", "Date"), cast},
        // Dispatch references have no default property yet.
        {"dispatch to String", DispatchVariant(), varString, CouldNotConvert("Dispatch", "String"),
         cast},
        {"dispatch to Integer", DispatchVariant(), varInteger, CouldNotConvert("Dispatch", "Integer"),
         cast},
        {"Integer to dispatch", Variant(1), varDispatch, CouldNotConvert("Integer", "Dispatch"), cast},
        // Arrays convert to no scalar.
        {"array to String", array, varString, "Invalid variant type conversion", cast},
        {"array to Integer", array, varInteger, "Invalid variant type conversion", cast},
        // Type codes that are not values of their own.
        {"to OleStr", Variant(1), varOleStr, "Invalid variant type", "EVariantBadVarTypeError"},
        {"to array", Variant(1), varArray | varByte, "Invalid variant type", "EVariantBadVarTypeError"},
        {"to unknown code", Variant(1), 0x0FFF, "Invalid variant type", "EVariantBadVarTypeError"},
    };
    for (const ConversionRow& row : rows) {
        SCOPED_TRACE(row.Name);
        if (row.Error != nullptr) {
            EXPECT_RAISES(VarAsType(row.Source, row.Target), row.Error, row.Expected);
            continue;
        }
        try {
            const Variant result = VarAsType(row.Source, row.Target);
            EXPECT_EQ(VarType(result), row.Target);
            EXPECT_EQ(VarToStr(result), row.Expected);
        } catch (const Exception& e) {
            ADD_FAILURE() << "raised " << e.Message();
        }
    }
}

TEST(Variant, AccessorsConvertAsVarAsTypeDoes) {
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant("1234567890123").AsInt64(), 1234567890123);
    EXPECT_DOUBLE_EQ(Variant("1.5").AsDouble(), 1.5);
    EXPECT_TRUE(Variant("True").AsBoolean());
    EXPECT_EQ(Variant(2.5).AsCurrency(), Currency::FromScaled(25000));
    EXPECT_DOUBLE_EQ(Variant("7/4/2003").AsDateTime(), July4());
    EXPECT_DOUBLE_EQ(Unassigned().AsDateTime(), 0);
    EXPECT_EQ(Unassigned().AsString(), "");
    EXPECT_RAISES(Null().AsString(), "EVariantTypeCastError", CouldNotConvert("Null", "String"));
    EXPECT_RAISES(Null().AsInteger(), "EVariantTypeCastError", CouldNotConvert("Null", "Integer"));
    EXPECT_RAISES(Variant(1e10).AsInteger(), "EVariantOverflowError", Overflow("Double", "Integer"));
    EXPECT_RAISES(Variant("x").AsDateTime(), "EVariantTypeCastError", CouldNotConvert("String", "Date"));
}

TEST(Variant, VarToStrAndFormatGiveEmptyTextForNullAndEmpty) {
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStr(Unassigned()), "");
    EXPECT_EQ(VarToStr(Variant(true)), "True");
    const Variant null = Null();
    const Variant money(Currency::FromScaled(125000));
    EXPECT_EQ(Format("[%s] [%s]", {null, money}), "[] [12.5]");
    EXPECT_RAISES(VarToStr(DispatchVariant()), "EVariantTypeCastError",
                  CouldNotConvert("Dispatch", "String"));
}

TEST(Variant, TextToNumberReadsTheCurrentDecimalSeparator) {
    testsupport::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    EXPECT_DOUBLE_EQ(Variant("1,5").AsDouble(), 1.5);
    EXPECT_EQ(Variant("2,5").AsCurrency(), Currency::FromScaled(25000));
    EXPECT_RAISES(Variant("1.5").AsDouble(), "EVariantTypeCastError",
                  CouldNotConvert("String", "Double"));
    EXPECT_EQ(Variant(1.5).AsString(), "1,5");
}

TEST(Variant, TextToDateFollowsTheShortDateOrderAndSeparators) {
    testsupport::FormatSettingsGuard guard;
    FormatSettings.ShortDateFormat = "dd.MM.yyyy";
    FormatSettings.DateSeparator = '.';
    EXPECT_DOUBLE_EQ(Variant("4.7.2003").AsDateTime(), July4());
    EXPECT_DOUBLE_EQ(Variant("04.07.03 12:00").AsDateTime(), July4() + 0.5);
    EXPECT_RAISES(Variant("7/4/2003").AsDateTime(), "EVariantTypeCastError",
                  CouldNotConvert("String", "Date"));
}

// a compared with b: -1, 0 or 1.
struct ComparisonRow {
    const char* Name;
    Variant A;
    Variant B;
    int Order;
};

TEST(Variant, ComparesAcrossTypesAsThePlatformDoes) {
    const ComparisonRow rows[] = {
        {"0 = '0'", Variant(0), Variant("0"), 0},
        {"0.0 = '0'", Variant(0.0), Variant("0"), 0},
        {"1 <> '0'", Variant(1), Variant("0"), 1},
        {"10 > '9' as numbers", Variant(10), Variant("9"), 1},
        {"'10' < '9' as strings", Variant("10"), Variant("9"), -1},
        {"'0.0' and '0' differ as strings", Variant("0.0"), Variant("0"), 1},
        {"strings compare by bytes", Variant("a"), Variant("A"), 1},
        {"True = 'True'", Variant(true), Variant("True"), 0},
        {"True = '-1'", Variant(true), Variant("-1"), 0},
        {"False < True", Variant(false), Variant(true), -1},
        {"True = -1", Variant(true), Variant(-1), 0},
        {"Unassigned = 0", Unassigned(), Variant(0), 0},
        {"Unassigned = ''", Unassigned(), Variant(""), 0},
        {"Unassigned < 'a'", Unassigned(), Variant("a"), -1},
        {"Unassigned = False", Unassigned(), Variant(false), 0},
        {"Unassigned = Unassigned", Unassigned(), Unassigned(), 0},
        {"Null < '0'", Null(), Variant("0"), -1},
        {"Null = Null", Null(), Null(), 0},
        {"Null < Unassigned", Null(), Unassigned(), -1},
        {"number above Null", Variant(-5), Null(), 1},
        {"1.5 = '1.5'", Variant(1.5), Variant("1.5"), 0},
        {"Integer < Double", Variant(2), Variant(2.5), -1},
        {"Currency = Double", Variant(Currency::FromScaled(25000)), Variant(2.5), 0},
        {"Currency = Integer", Variant(Currency::FromScaled(30000)), Variant(3), 0},
        {"Currency above Int64 by a fraction", Variant(Currency::FromScaled(30001)),
         Variant(std::int64_t{3}), 1},
        {"Int64 exactly", Variant(std::int64_t{9007199254740993}),
         Variant(std::int64_t{9007199254740992}), 1},
        {"Int64 against its text exactly", Variant(std::int64_t{9007199254740993}),
         Variant("9007199254740992"), 1},
        {"Date = its text", VarFromDateTime(July4()), Variant("7/4/2003"), 0},
        {"text before a later Date", Variant("7/4/2003"), VarFromDateTime(July4() + 1), -1},
        {"Date = Double", VarFromDateTime(July4()), Variant(37806.0), 0},
        {"Byte = Smallint", VarFromByte(7), VarFromSmallint(7), 0},
    };
    for (const ComparisonRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.A == row.B, row.Order == 0);
        EXPECT_EQ(row.A != row.B, row.Order != 0);
        EXPECT_EQ(row.A < row.B, row.Order < 0);
        EXPECT_EQ(row.A <= row.B, row.Order <= 0);
        EXPECT_EQ(row.A > row.B, row.Order > 0);
        EXPECT_EQ(row.A >= row.B, row.Order >= 0);
        // The reverse comparison gives the reverse order.
        EXPECT_EQ(row.B<row.A, row.Order> 0);
        EXPECT_EQ(row.B == row.A, row.Order == 0);
    }
}

TEST(Variant, ComparisonsThatCannotConvertRaise) {
    const Variant array = VarArrayCreate({0, 1}, varByte);
    EXPECT_RAISES(Variant("abc") == Variant(1), "EVariantTypeCastError",
                  CouldNotConvert("String", "Double"));
    EXPECT_RAISES(Variant(1) < Variant("abc"), "EVariantTypeCastError",
                  CouldNotConvert("String", "Double"));
    EXPECT_RAISES(Variant(true) == Variant("yes"), "EVariantTypeCastError",
                  CouldNotConvert("String", "Boolean"));
    EXPECT_RAISES(array == Variant(1), "EVariantInvalidOpError", "Invalid variant operation");
    EXPECT_RAISES(DispatchVariant() == DispatchVariant(), "EVariantInvalidOpError",
                  "Invalid variant operation");
    // Null is decided before the other operand is looked at.
    EXPECT_TRUE(Null() < array);
    EXPECT_FALSE(Null() == Variant("abc"));
}

TEST(VariantArray, CreatesWithBoundsTypeAndInitialElements) {
    const Variant bytes = VarArrayCreate({0, 2}, varByte);
    EXPECT_EQ(VarType(bytes), 0x2011);
    EXPECT_TRUE(VarIsArray(bytes));
    EXPECT_EQ(VarArrayDimCount(bytes), 1);
    EXPECT_EQ(VarArrayLowBound(bytes, 1), 0);
    EXPECT_EQ(VarArrayHighBound(bytes, 1), 2);
    for (int i = 0; i <= 2; ++i) {
        const Variant element = VarArrayGet(bytes, {i});
        EXPECT_EQ(VarType(element), varByte);
        EXPECT_EQ(element.AsInteger(), 0);
    }

    const Variant grid = VarArrayCreate({1, 2, -1, 3}, varVariant);
    EXPECT_EQ(VarType(grid), 0x200C);
    EXPECT_EQ(VarArrayDimCount(grid), 2);
    EXPECT_EQ(VarArrayLowBound(grid, 2), -1);
    EXPECT_EQ(VarArrayHighBound(grid, 2), 3);
    EXPECT_TRUE(VarIsEmpty(VarArrayGet(grid, {2, 3})));

    const Variant none = VarArrayCreate({3, 2}, varVariant);
    EXPECT_EQ(VarArrayHighBound(none, 1), 2);
    EXPECT_RAISES(VarArrayGet(none, {2}), "EVariantBadIndexError",
                  "Variant or safe array index out of bounds");
}

TEST(VariantArray, RefusesBadCreateArguments) {
    const struct {
        const char* Name;
        std::function<Variant()> Create;
    } rows[] = {
        {"Integer elements",
         [] {
             return VarArrayCreate({0, 1}, varInteger);
         }},
        {"String elements",
         [] {
             return VarArrayCreate({0, 1}, varString);
         }},
        {"no bounds", [] { return VarArrayCreate({}, varByte); }},
        {"odd bound count",
         [] {
             return VarArrayCreate({0, 1, 2}, varByte);
         }},
        {"high below low - 1",
         [] {
             return VarArrayCreate({5, 3}, varByte);
         }},
        {"too many bytes",
         [] {
             return VarArrayCreate({0, INT_MAX}, varByte);
         }},
        {"too many variants",
         [] {
             return VarArrayCreate({1, 100000, 1, 100000}, varVariant);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_RAISES(row.Create(), "EVariantArrayCreateError", "Error creating variant or safe array");
    }
}

TEST(VariantArray, ElementsAreCheckedAgainstTheirBounds) {
    Variant grid = VarArrayCreate({1, 2, 0, 3}, varVariant);
    VarArrayPut(grid, "corner", {1, 0});
    VarArrayPut(grid, 2.5, {2, 3});
    EXPECT_EQ(VarArrayGet(grid, {1, 0}).AsString(), "corner");
    EXPECT_EQ(VarType(VarArrayGet(grid, {2, 3})), varDouble);

    const std::vector<std::vector<int>> outside = {{0, 0}, {3, 0}, {1, -1}, {1, 4}, {1}, {1, 0, 0}};
    for (const auto& index : outside) {
        SCOPED_TRACE(::testing::PrintToString(index));
        auto get = [&] {
            if (index.size() == 1) return VarArrayGet(grid, {index[0]});
            if (index.size() == 2) return VarArrayGet(grid, {index[0], index[1]});
            return VarArrayGet(grid, {index[0], index[1], index[2]});
        };
        EXPECT_RAISES(get(), "EVariantBadIndexError", "Variant or safe array index out of bounds");
    }
    EXPECT_RAISES(VarArrayPut(grid, 1, {3, 0}), "EVariantBadIndexError",
                  "Variant or safe array index out of bounds");
    EXPECT_RAISES(VarArrayLowBound(grid, 0), "EVariantBadIndexError",
                  "Variant or safe array index out of bounds");
    EXPECT_RAISES(VarArrayHighBound(grid, 3), "EVariantBadIndexError",
                  "Variant or safe array index out of bounds");
}

TEST(VariantArray, ByteElementsTakeNumbersInTheirRange) {
    Variant bytes = VarArrayCreate({0, 1}, varByte);
    VarArrayPut(bytes, "7", {0});
    VarArrayPut(bytes, 255, {1});
    EXPECT_EQ(VarArrayGet(bytes, {0}).AsInteger(), 7);
    EXPECT_EQ(VarArrayGet(bytes, {1}).AsInteger(), 255);
    EXPECT_RAISES(VarArrayPut(bytes, 256, {0}), "EVariantOverflowError", Overflow("Integer", "Byte"));
    EXPECT_RAISES(VarArrayPut(bytes, Null(), {0}), "EVariantTypeCastError",
                  CouldNotConvert("Null", "Byte"));
    EXPECT_EQ(VarArrayGet(bytes, {0}).AsInteger(), 7) << "a failed put changes nothing";
}

TEST(VariantArray, OperationsOnANonArrayRaise) {
    Variant scalar(1);
    EXPECT_EQ(VarArrayDimCount(scalar), 0);
    const char* text = "Variant is not an array";
    EXPECT_RAISES(VarArrayLowBound(scalar, 1), "EVariantNotAnArrayError", text);
    EXPECT_RAISES(VarArrayHighBound(scalar, 1), "EVariantNotAnArrayError", text);
    EXPECT_RAISES(VarArrayGet(scalar, {0}), "EVariantNotAnArrayError", text);
    EXPECT_RAISES(VarArrayPut(scalar, 1, {0}), "EVariantNotAnArrayError", text);
    EXPECT_RAISES(VarArrayRedim(scalar, 3), "EVariantNotAnArrayError", text);
    EXPECT_RAISES(VarArrayLock(scalar), "EVariantNotAnArrayError", text);
    EXPECT_RAISES(VarArrayUnlock(scalar), "EVariantNotAnArrayError", text);
}

TEST(VariantArray, LockExposesTheElementsFirstIndexFastest) {
    Variant bytes = VarArrayCreate({0, 1, 0, 2}, varByte);
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 2; ++j) VarArrayPut(bytes, i * 10 + j, {i, j});
    auto* raw = static_cast<std::uint8_t*>(VarArrayLock(bytes));
    EXPECT_EQ(std::vector<int>(raw, raw + 6), (std::vector<int>{0, 10, 1, 11, 2, 12}));
    raw[5] = 99;
    VarArrayUnlock(bytes);
    EXPECT_EQ(VarArrayGet(bytes, {1, 2}).AsInteger(), 99);

    Variant items = VarArrayCreate({1, 2}, varVariant);
    VarArrayPut(items, "second", {2});
    auto* elements = static_cast<Variant*>(VarArrayLock(items));
    EXPECT_EQ(elements[1].AsString(), "second");
    elements[0] = 5;
    VarArrayUnlock(items);
    EXPECT_EQ(VarArrayGet(items, {1}).AsInteger(), 5);
}

TEST(VariantArray, ALockedArrayCannotBeResizedOrReplaced) {
    Variant bytes = VarArrayCreate({0, 3}, varByte);
    VarArrayPut(bytes, 42, {3});
    const char* locked = "Variant or safe array is locked";
    void* first = VarArrayLock(bytes);
    EXPECT_EQ(VarArrayLock(bytes), first) << "locks nest";
    VarArrayUnlock(bytes);
    EXPECT_RAISES(VarArrayRedim(bytes, 10), "EVariantArrayLockedError", locked);
    EXPECT_RAISES(bytes = Variant(1), "EVariantArrayLockedError", locked);
    const Variant other = VarArrayCreate({0, 0}, varByte);
    EXPECT_RAISES(bytes = other, "EVariantArrayLockedError", locked);
    EXPECT_EQ(VarArrayHighBound(bytes, 1), 3);
    EXPECT_EQ(static_cast<std::uint8_t*>(first)[3], 42) << "the locked data stays where it was";
    // Elements may still be read and written while locked.
    VarArrayPut(bytes, 7, {0});
    EXPECT_EQ(static_cast<std::uint8_t*>(first)[0], 7);

    VarArrayUnlock(bytes);
    EXPECT_RAISES(VarArrayUnlock(bytes), "EVariantInvalidOpError", "Invalid variant operation");
    VarArrayRedim(bytes, 10);
    EXPECT_EQ(VarArrayHighBound(bytes, 1), 10);
    bytes = Variant(1);
    EXPECT_EQ(VarType(bytes), varInteger);
}

TEST(VariantArray, RedimKeepsTheElementsThatRemain) {
    Variant grid = VarArrayCreate({0, 1, 1, 2}, varVariant);
    VarArrayPut(grid, "a", {0, 1});
    VarArrayPut(grid, "b", {1, 2});
    VarArrayRedim(grid, 3);
    EXPECT_EQ(VarArrayHighBound(grid, 2), 3);
    EXPECT_EQ(VarArrayHighBound(grid, 1), 1);
    EXPECT_EQ(VarArrayGet(grid, {0, 1}).AsString(), "a");
    EXPECT_EQ(VarArrayGet(grid, {1, 2}).AsString(), "b");
    EXPECT_TRUE(VarIsEmpty(VarArrayGet(grid, {1, 3})));
    VarArrayRedim(grid, 1);
    EXPECT_EQ(VarArrayGet(grid, {0, 1}).AsString(), "a");
    EXPECT_RAISES(VarArrayGet(grid, {1, 2}), "EVariantBadIndexError",
                  "Variant or safe array index out of bounds");
    EXPECT_RAISES(VarArrayRedim(grid, -1), "EVariantArrayCreateError",
                  "Error creating variant or safe array");
    EXPECT_EQ(VarArrayHighBound(grid, 2), 1) << "a refused redim changes nothing";
}

TEST(VariantArray, CopiesCarryTheirOwnContents) {
    Variant original = VarArrayCreate({0, 1}, varVariant);
    Variant inner = VarArrayCreate({0, 0}, varByte);
    VarArrayPut(original, "first", {0});
    VarArrayPut(original, inner, {1});

    Variant copy = original;
    VarArrayPut(copy, "changed", {0});
    Variant innerOfCopy = VarArrayGet(copy, {1});
    EXPECT_EQ(VarType(innerOfCopy), 0x2011);
    EXPECT_EQ(VarArrayGet(original, {0}).AsString(), "first");

    Variant assigned;
    assigned = original;
    VarArrayRedim(assigned, 5);
    EXPECT_EQ(VarArrayHighBound(original, 1), 1);

    // A copy of a locked array is not locked; the original stays locked.
    VarArrayLock(original);
    Variant unlockedCopy = original;
    VarArrayRedim(unlockedCopy, 3);
    EXPECT_RAISES(VarArrayRedim(original, 3), "EVariantArrayLockedError",
                  "Variant or safe array is locked");
    VarArrayUnlock(original);

    Variant moved = std::move(original);
    EXPECT_EQ(VarType(moved), 0x200C);
    EXPECT_TRUE(VarIsEmpty(original));  // NOLINT(bugprone-use-after-move): moved-from is Empty
}

TEST(Variant, DispatchReferencesAreCountedAndShared) {
    auto object = std::make_shared<TestDispatch>();
    {
        const Variant held{std::shared_ptr<IDispatch>(object)};
        const Variant copy = held;
        EXPECT_EQ(object.use_count(), 3);
        EXPECT_EQ(copy.AsDispatch().get(), object.get());
        EXPECT_EQ(VarType(VarAsType(copy, varDispatch)), varDispatch);
    }
    EXPECT_EQ(object.use_count(), 1);
    EXPECT_EQ(Unassigned().AsDispatch(), nullptr);
    EXPECT_RAISES(Null().AsDispatch(), "EVariantTypeCastError", CouldNotConvert("Null", "Dispatch"));
}

// Every kind of value (numbers, text kept inside the string and on the heap, object
// references, an array) copied and moved over every other kind, and onto itself: the target
// holds the value, a moved-from variant is Empty, and no reference is left behind.
TEST(Variant, CopiesAndMovesBetweenEveryKindKeepTheValue) {
    const auto object = std::make_shared<TestDispatch>();
    const std::vector<std::function<Variant()>> kinds = {
        [] { return Variant(); },
        [] { return Null(); },
        [] { return Variant(42); },
        [] { return Variant(2.5); },
        [] { return VarFromDateTime(July4()); },
        [] { return Variant(Currency::FromScaled(12345)); },
        [] { return Variant(true); },
        [] { return Variant("short"); },
        [] { return Variant(std::string(100, 'x')); },
        [&] { return Variant(std::shared_ptr<IDispatch>(object)); },
        [] { return Variant(std::shared_ptr<IDispatch>()); },
        [] {
            Variant array = VarArrayCreate({0, 1}, varVariant);
            VarArrayPut(array, std::string(50, 'e'), {0});
            return array;
        },
    };
    const auto describe = [&](const Variant& v) {
        if (VarIsArray(v)) return "array of " + VarArrayGet(v, {0}).AsString();
        if (VarType(v) == varDispatch) return std::string(v.AsDispatch() == object ? "the object" : "nil");
        return std::to_string(VarType(v)) + " " + VarToStr(v);
    };
    for (std::size_t from = 0; from < kinds.size(); ++from) {
        const std::string expected = describe(kinds[from]());
        for (std::size_t to = 0; to < kinds.size(); ++to) {
            SCOPED_TRACE(describe(kinds[to]()) + " given " + expected);
            Variant copied = kinds[to]();
            const Variant source = kinds[from]();
            copied = source;
            EXPECT_EQ(describe(copied), expected);
            EXPECT_EQ(describe(source), expected);

            Variant moved = kinds[to]();
            Variant taken = kinds[from]();
            moved = std::move(taken);
            EXPECT_EQ(describe(moved), expected);
            EXPECT_TRUE(VarIsEmpty(taken));  // NOLINT(bugprone-use-after-move): moved-from is Empty
        }
        Variant self = kinds[from]();
        Variant& alias = self;
        self = alias;
        EXPECT_EQ(describe(self), expected);
        self = std::move(alias);
        EXPECT_EQ(describe(self), expected);
        Variant constructed(std::move(self));
        EXPECT_EQ(describe(constructed), expected);
        EXPECT_TRUE(VarIsEmpty(self));  // NOLINT(bugprone-use-after-move): moved-from is Empty
    }
    EXPECT_EQ(object.use_count(), 1);
}

namespace {

class THolder : public IDispatch {
public:
    Variant Value = std::string(64, 'v');
};

}  // namespace

// The variant holds the last reference to an object and is given a value that the object
// owns: the value is taken before the object goes.
TEST(Variant, TakesAValueOwnedByTheObjectItReleases) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "moved" : "copied");
        auto holder = std::make_shared<THolder>();
        std::weak_ptr<THolder> watched = holder;
        Variant last{std::shared_ptr<IDispatch>(holder)};
        THolder& owner = *holder;
        holder.reset();
        if (move)
            last = std::move(owner.Value);
        else
            last = owner.Value;
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(last.AsString(), std::string(64, 'v'));
    }
}

TEST(Variant, ErrorsDescendFromEVariantError) {
    try {
        (void)Null().AsInteger();
        FAIL() << "nothing raised";
    } catch (const EVariantError& e) {
        EXPECT_NE(dynamic_cast<const EVariantTypeCastError*>(&e), nullptr);
        EXPECT_NE(dynamic_cast<const Exception*>(&e), nullptr);
    }
}
