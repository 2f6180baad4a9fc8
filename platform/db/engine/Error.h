#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::db::engine {

// An error of the database with its Oracle number: what() is the full text
// "ORA-00942: table or view \"TALVO\".\"X\" does not exist", as the host's driver reports it.
class OracleError : public std::runtime_error {
public:
    static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

    OracleError(int number, const std::string& message, std::size_t position = kNoPosition);

    int Number() const { return number_; }
    // "ORA-00942"
    std::string Code() const;
    // The text after the code.
    const std::string& Message() const { return message_; }
    // Offset in the statement where the fault was found, or kNoPosition.
    std::size_t Position() const { return position_; }

private:
    int number_;
    std::string message_;
    std::size_t position_;
};

// Any failure as the Oracle error the user sees: an OracleError as it is, a failure
// of the C++ library as Oracle's code for it (numeric overflow, out of memory, ...).
OracleError AsOracleError(const std::exception& error);

// A failure of the database's storage (disk full, file or folder read-only, disk error, damaged file,
// value over the size limit) as the Oracle error a person expects, saying in Portuguese what is wrong
// with the file; nullopt for any other SQLite result code (extended codes tell a read-only folder).
std::optional<OracleError> StorageError(int sqliteCode, const std::string& file,
                                        std::size_t position = OracleError::kNoPosition);

// The numbers the engine raises and the handlers test.
namespace ora {
inline constexpr int kUniqueConstraint = 1;        // ORA-00001
inline constexpr int kResourceBusy = 54;           // ORA-00054
inline constexpr int kInvalidSql = 900;            // ORA-00900
inline constexpr int kMissingExpression = 936;     // ORA-00936
inline constexpr int kInvalidIdentifier = 904;     // ORA-00904
inline constexpr int kTableNotFound = 942;         // ORA-00942
inline constexpr int kMissingKeyword = 905;        // ORA-00905
inline constexpr int kNotImplemented = 3001;       // ORA-03001
inline constexpr int kCannotInsertNull = 1400;     // ORA-01400
inline constexpr int kNoDataFound = 1403;          // ORA-01403
inline constexpr int kTooManyRows = 1422;          // ORA-01422
inline constexpr int kInvalidNumber = 1722;        // ORA-01722
inline constexpr int kDateFormat = 1830;           // ORA-01830
inline constexpr int kInvalidMonth = 1843;         // ORA-01843
inline constexpr int kDayOfMonth = 1847;           // ORA-01847
inline constexpr int kLiteralFormat = 1861;        // ORA-01861
inline constexpr int kMissingParenthesis = 907;    // ORA-00907
inline constexpr int kCheckConstraint = 2290;      // ORA-02290
inline constexpr int kSequenceNotFound = 2289;     // ORA-02289
inline constexpr int kCurrvalNotDefined = 8002;    // ORA-08002
inline constexpr int kQuotedString = 1756;         // ORA-01756
inline constexpr int kWrongArguments = 6553;       // PLS-00306 through ORA-06553
inline constexpr int kNumericValue = 6502;         // ORA-06502
inline constexpr int kNumericOverflow = 1426;      // ORA-01426
inline constexpr int kOutOfMemory = 4030;          // ORA-04030
inline constexpr int kInternal = 600;              // ORA-00600
inline constexpr int kZeroDivide = 1476;           // ORA-01476
inline constexpr int kPrecision = 1438;            // ORA-01438
inline constexpr int kValueTooLarge = 12899;       // ORA-12899
inline constexpr int kDayOfMonthInvalid = 1839;    // ORA-01839
inline constexpr int kYearOutOfRange = 1841;       // ORA-01841
inline constexpr int kArgumentOutOfRange = 1428;   // ORA-01428
inline constexpr int kStringTooLong = 1489;        // ORA-01489
inline constexpr int kLiteralTooLong = 1704;       // ORA-01704
inline constexpr int kNestingTooDeep = 6550;       // PLS-00123 through ORA-06550
inline constexpr int kUnhandledUserException = 6510;  // ORA-06510
inline constexpr int kRoutineNotFound = 6550;      // ORA-06550
inline constexpr int kNotLoggedOn = 1012;          // ORA-01012
inline constexpr int kUnableToExtend = 1653;       // ORA-01653
inline constexpr int kReadOnlyDatabase = 16000;    // ORA-16000
inline constexpr int kFileCannotBeModified = 372;  // ORA-00372
inline constexpr int kIoError = 1114;              // ORA-01114
inline constexpr int kCannotOpenFile = 1157;       // ORA-01157
inline constexpr int kBlockCorrupted = 1578;       // ORA-01578
inline constexpr int kTransactionRolledBack = 2091;  // ORA-02091
inline constexpr int kTooManyColumns = 1792;       // ORA-01792
}

}
