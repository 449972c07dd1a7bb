// The platform's Variant: one value of a run-time type (empty, null, numbers, currency, date,
// UTF-8 string, boolean, a dispatch reference or an array), converted on demand by the
// platform's rules. Every layer passes field values, cell values and automation arguments in
// it, so copies are cheap for scalars and strings; an array is copied with its contents.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Dispatch.h"
#include "platform/rtl/Exception.h"

namespace platform {

using TVarType = std::uint16_t;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varDispatch = 0x0009;
inline constexpr TVarType varError = 0x000A;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varUnknown = 0x000D;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;
inline constexpr TVarType varByRef = 0x4000;

PLATFORM_DECLARE_EXCEPTION(EVariantError, Exception);
PLATFORM_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError);
PLATFORM_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
PLATFORM_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
PLATFORM_DECLARE_EXCEPTION(EVariantBadVarTypeError, EVariantError);
PLATFORM_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError);
PLATFORM_DECLARE_EXCEPTION(EVariantArrayLockedError, EVariantError);
PLATFORM_DECLARE_EXCEPTION(EVariantNotAnArrayError, EVariantError);
PLATFORM_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError);

namespace detail {

struct VarArrayData;

// Owns the contents of a variant array; copying it copies the elements (value semantics).
class VarArrayHandle {
public:
    explicit VarArrayHandle(std::unique_ptr<VarArrayData> data);
    VarArrayHandle(const VarArrayHandle& other);
    VarArrayHandle(VarArrayHandle&& other) noexcept;
    VarArrayHandle& operator=(const VarArrayHandle& other);
    VarArrayHandle& operator=(VarArrayHandle&& other) noexcept;
    ~VarArrayHandle();

    VarArrayData& Data() const { return *FData; }

private:
    std::unique_ptr<VarArrayData> FData;
};

}  // namespace detail

class Variant {
public:
    Variant() noexcept {}
    Variant(int value) noexcept : FType(varInteger), FBits(value) {}
    Variant(long value) noexcept : FType(varInt64), FBits(value) {}
    Variant(long long value) noexcept : FType(varInt64), FBits(static_cast<std::int64_t>(value)) {}
    Variant(double value) noexcept : FType(varDouble), FBits(std::bit_cast<std::int64_t>(value)) {}
    Variant(bool value) noexcept : FType(varBoolean), FBits(value ? 1 : 0) {}
    // A null pointer gives the empty string.
    Variant(const char* value) : FType(varString), FHeld(Held::String), FString(value != nullptr ? value : "") {}
    Variant(std::string value) noexcept : FType(varString), FHeld(Held::String), FString(std::move(value)) {}
    Variant(std::string_view value) : FType(varString), FHeld(Held::String), FString(value) {}
    Variant(Currency value) noexcept : FType(varCurrency), FBits(value.Scaled()) {}
    // A varDispatch variant; an empty pointer is the nil reference.
    Variant(std::shared_ptr<IDispatch> value) noexcept
        : FType(varDispatch), FHeld(Held::Dispatch), FDispatch(std::move(value)) {}

    // A char is a letter in the platform, not a number; pointers other than text would silently
    // become Booleans. Both are refused at compile time.
    Variant(char) = delete;
    Variant(std::nullptr_t) = delete;
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) Variant(T*)
    = delete;

    // Numbers and object references are copied, moved and destroyed here, inline: every
    // automation argument and result is one of them. Text and arrays go out of line.
    Variant(const Variant& other) : FType(other.FType), FHeld(other.FHeld) {
        if (FHeld == Held::Scalar)
            FBits = other.FBits;
        else if (FHeld == Held::Dispatch)
            new (&FDispatch) std::shared_ptr<IDispatch>(other.FDispatch);
        else
            CopyHeld(other);
    }
    // The moved-from variant is left Empty.
    Variant(Variant&& other) noexcept { Take(other); }
    // Replacing a locked array raises EVariantArrayLockedError and leaves both sides unchanged.
    Variant& operator=(const Variant& other) {
        if (FHeld != Held::Scalar || other.FHeld != Held::Scalar) return AssignCopy(other);
        FType = other.FType;
        FBits = other.FBits;
        return *this;
    }
    Variant& operator=(Variant&& other) {
        if (FHeld != Held::Scalar || this == &other) return AssignMoved(other);
        Take(other);
        return *this;
    }
    ~Variant() { Release(); }

    TVarType VType() const { return FType; }

    // Conversions by the platform's rules. Empty gives 0, "", False or date 0; Null and values
    // that cannot be converted raise EVariantTypeCastError; values outside the target's range
    // raise EVariantOverflowError.
    std::string AsString() const;
    int AsInteger() const { return FType == varInteger ? static_cast<int>(FBits) : ConvertToInteger(); }
    std::int64_t AsInt64() const;
    double AsDouble() const { return FType == varDouble ? std::bit_cast<double>(FBits) : ConvertToDouble(); }
    bool AsBoolean() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    // The referenced object of a varDispatch variant; Empty gives nil, anything else raises.
    std::shared_ptr<IDispatch> AsDispatch() const {
        if (FHeld == Held::Dispatch) return FDispatch;
        return ConvertToDispatch();
    }
    // The text of a varString variant as it is held, without a copy; null for any other type.
    const std::string* HeldString() const noexcept { return FHeld == Held::String ? &FString : nullptr; }

private:
    friend Variant VarFromSmallint(std::int16_t);
    friend Variant VarFromByte(std::uint8_t);
    friend Variant VarFromSingle(float);
    friend Variant VarFromDateTime(TDateTime);
    friend Variant Null();
    friend struct VariantAccess;

    // What the storage holds; the type code decides it (varString text, varDispatch a
    // reference, an array code an array, every other code a number in FBits).
    enum class Held : std::uint8_t { Scalar, String, Dispatch, Array };

    Variant(TVarType type, std::int64_t bits) noexcept : FType(type), FBits(bits) {}
    Variant(TVarType type, double value) noexcept : FType(type), FBits(std::bit_cast<std::int64_t>(value)) {}
    Variant(TVarType type, std::string value) noexcept
        : FType(type), FHeld(Held::String), FString(std::move(value)) {}
    Variant(TVarType type, std::shared_ptr<IDispatch> value) noexcept
        : FType(type), FHeld(Held::Dispatch), FDispatch(std::move(value)) {}
    Variant(TVarType type, detail::VarArrayHandle value) noexcept
        : FType(type), FHeld(Held::Array), FArray(std::move(value)) {}

    // Takes what `other` holds into this variant, whose storage holds nothing that needs
    // releasing, and leaves `other` Empty.
    void Take(Variant& other) noexcept {
        FType = other.FType;
        FHeld = other.FHeld;
        if (FHeld == Held::Scalar) {
            FBits = other.FBits;
        } else if (FHeld == Held::Dispatch) {
            new (&FDispatch) std::shared_ptr<IDispatch>(std::move(other.FDispatch));
            other.FDispatch.~shared_ptr();
        } else {
            TakeHeld(other);
        }
        other.FType = varEmpty;
        other.FHeld = Held::Scalar;
        other.FBits = 0;
    }
    // Ends what the storage holds; the variant must be given a value again before it is used.
    void Release() noexcept {
        if (FHeld == Held::Scalar) return;
        if (FHeld == Held::Dispatch)
            FDispatch.~shared_ptr();
        else
            ReleaseHeld();
    }

    // Text and arrays, and the assignments that may replace one (Variant.cpp).
    void CopyHeld(const Variant& other);
    void TakeHeld(Variant& other) noexcept;
    void ReleaseHeld() noexcept;
    Variant& AssignCopy(const Variant& other);
    Variant& AssignMoved(Variant& other);
    int ConvertToInteger() const;
    double ConvertToDouble() const;
    std::shared_ptr<IDispatch> ConvertToDispatch() const;

    TVarType FType = varEmpty;
    Held FHeld = Held::Scalar;
    union {
        std::int64_t FBits = 0;  // an integral code's value, or the bits of a floating one
        std::string FString;
        std::shared_ptr<IDispatch> FDispatch;
        detail::VarArrayHandle FArray;
    };
};

// Values of the types that have no C++ type of their own.
Variant VarFromSmallint(std::int16_t value);
Variant VarFromByte(std::uint8_t value);
Variant VarFromSingle(float value);
Variant VarFromDateTime(TDateTime value);
Variant Null();
Variant Unassigned();

TVarType VarType(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsArray(const Variant& v);
// Null and Empty give ""; otherwise as AsString.
std::string VarToStr(const Variant& v);
// The value converted to `type` (a scalar type code, varEmpty and varNull included). An array
// converts only to its own type; an unknown or unsupported code raises EVariantBadVarTypeError.
Variant VarAsType(const Variant& v, TVarType type);

// Comparisons across types: Null equals only Null and is less than everything else; Empty takes
// the other operand's type; a string against a number or date is converted to it, two strings
// compare by bytes. A conversion that fails raises as AsX does; arrays and dispatch references
// cannot be compared (EVariantInvalidOpError).
bool operator==(const Variant& a, const Variant& b);
bool operator!=(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);

// An array with one bound pair (low, high) per dimension and elements of type varByte (all 0)
// or varVariant (all Empty). Any other element type, an odd or empty bound list, a high bound
// below low - 1 or an array too large raises EVariantArrayCreateError.
Variant VarArrayCreate(std::initializer_list<int> bounds, TVarType elementType);
// 0 for a variant that is not an array.
int VarArrayDimCount(const Variant& a);
// `dim` counts from 1; a dimension that does not exist raises EVariantBadIndexError, a variant
// that is not an array EVariantNotAnArrayError.
int VarArrayLowBound(const Variant& a, int dim);
int VarArrayHighBound(const Variant& a, int dim);
// One index per dimension; an index outside its bounds or a wrong count raises
// EVariantBadIndexError. Put converts the value to the element type (a varByte element takes
// numbers 0..255).
Variant VarArrayGet(const Variant& a, std::initializer_list<int> indices);
void VarArrayPut(Variant& a, const Variant& value, std::initializer_list<int> indices);
// Gives the high bound of the last dimension a new value, keeping the elements that remain.
// Raises EVariantArrayLockedError while the array is locked.
void VarArrayRedim(Variant& a, int highBound);
// The raw elements, the first index running fastest: bytes for varByte, Variant objects for
// varVariant. Locks nest; every lock needs its unlock. The pointer stays valid until the
// last unlock (the array cannot be resized or replaced meanwhile).
void* VarArrayLock(Variant& a);
// Raises EVariantInvalidOpError when the array is not locked.
void VarArrayUnlock(Variant& a);

}  // namespace platform
