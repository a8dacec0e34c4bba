/*
 * Generates log-like text from a seed, for benchmarks that need large input with identifiers in
 * it. LogLines makes one Writer over the result string and calls the line function of the chosen
 * profile once per line. Those functions append fixed text directly and random fields through the
 * Writer, whose single generator supplies each choice. The text therefore depends on the order of
 * the draws: adding, removing or moving one changes what follows it for the same seed.
 */
#include "log_corpus.h"

#include <array>
#include <random>
#include <string_view>

namespace onecid::bench {
namespace {

constexpr std::array<std::string_view, 8> kUsers { "Иванов Иван Иванович", "Петрова Мария",
    "Сидоров А.В.", "Администратор", "Кузнецова Елена Сергеевна", "ОбменДанными", "Бухгалтер",
    "Смирнов Дмитрий" };
constexpr std::array<std::string_view, 6> kContexts {
    "Форма.Вызов : Справочник.Номенклатура.Форма.ФормаЭлемента",
    "Документ.РеализацияТоваровУслуг.МодульОбъекта : 412",
    "ОбщийМодуль.ОбменДаннымиСервер.Модуль : 1337 : Выбрать()",
    "РегистрНакопления.ТоварыНаСкладах.МодульНабораЗаписей : 87",
    "Обработка.ЗакрытиеМесяца.Форма.Форма : 2048",
    "ОбщийМодуль.ПроведениеСервер.Модуль : 55 : Записать()"
};
constexpr std::array<std::string_view, 5> kTables { "_Reference42", "_Document118", "_AccumRg3411",
    "_InfoRg2290", "_Reference7" };
constexpr std::array<std::string_view, 4> kOtherEvents { "CALL", "SCALL", "EXCP", "TLOCK" };
constexpr std::array<std::string_view, 4> kGuidProperties { "Interface", "IName", "dataBase",
    "SessionDataID" };
constexpr std::array<std::string_view, 4> kComputers { "WS-ACC-017", "SRV-1C-APP01", "NB-SALES-42",
    "TERMINAL03" };

// Appends random fields to a string it does not own, which must outlive it. Upper bounds are
// exclusive and must not be zero, as they end up as the divisor in Below.
class Writer {
public:
    Writer(std::string &out, std::uint64_t seed)
        : out_(out)
        , random_(seed)
    {
    }
    // The generator's own output is fixed by the standard; distributions are not.
    std::uint64_t Below(std::uint64_t n) { return random_() % n; }
    template <std::size_t N> void Pick(const std::array<std::string_view, N> &from)
    {
        out_ += from[Below(N)];
    }
    // Pads with zeros on the left up to width and never cuts: 42 drawn with width 6 gives
    // "000042", with the default width "42".
    void Number(std::uint64_t below, int width = 0)
    {
        std::string digits = std::to_string(Below(below));
        if (digits.size() < static_cast<std::size_t>(width))
            out_.append(static_cast<std::size_t>(width) - digits.size(), '0');
        out_ += digits;
    }
    // A key and a number below below.
    void Field(std::string_view key, std::uint64_t below)
    {
        out_ += key;
        Number(below);
    }
    // Upper-case digits, while Guid writes lower-case ones, so the text holds both letter cases.
    void Hex(int count)
    {
        for (int i = 0; i < count; ++i)
            out_ += "0123456789ABCDEF"[Below(16)];
    }
    void Guid()
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        // Each group is followed by a dash, which makes 37 characters; dropping the last one
        // leaves the 36 of a GUID.
        for (const int group : { 8, 4, 4, 4, 12 }) {
            for (int i = 0; i < group; ++i)
                out_ += kDigits[Below(16)];
            out_ += '-';
        }
        out_.pop_back();
    }
    // Public so that the line functions can put literal text between the random fields.
    std::string &out_;

private:
    std::mt19937_64 random_;
};

// The start of a technological log line: minutes, seconds and microseconds, and the duration.
void Timestamp(Writer &w)
{
    // For example 07:31.004250-1893: the parts before the dash have fixed widths, the duration has
    // not.
    std::string &o = w.out_;
    w.Number(60, 2);
    o += ':';
    w.Number(60, 2);
    o += '.';
    w.Number(1000000, 6);
    o += '-';
    w.Number(20000);
}

void Line(Writer &w)
{
    std::string &o = w.out_;
    Timestamp(w);
    // Drawn once and tested twice, so that the event name and the properties further on belong
    // together.
    const bool sql = w.Below(2) == 0;
    o += ',';
    if (sql)
        o += "DBMSSQL";
    else
        w.Pick(kOtherEvents);
    o += ",";
    w.Number(6);
    o += ",process=rphost,p:processName=accounting_";
    w.Number(4);
    w.Field(",OSThread=", 100000);
    w.Field(",t:clientID=", 10000);
    o += ",t:applicationName=1CV8C,t:computerName=";
    w.Pick(kComputers);
    w.Field(",SessionID=", 5000);
    o += ",Usr=";
    w.Pick(kUsers);
    if (sql) {
        w.Field(",Trans=", 2);
        w.Field(",dbpid=", 500);
        o += ",Sql='SELECT T1._IDRRef, T1._Description FROM dbo.";
        w.Pick(kTables);
        o += " T1 WHERE T1._IDRRef = 0x";
        w.Hex(32);
        // Zero to two more conditions after the first, so one to three literals in a line.
        for (std::uint64_t more = w.Below(3); more > 0; --more) {
            o += " OR T1._ParentIDRRef = 0x";
            w.Hex(32);
        }
        w.Field("',Rows=", 100);
    } else {
        o += ',';
        w.Pick(kGuidProperties);
        o += '=';
        w.Guid();
        o += ",Method=";
        o += w.Below(2) ? "Execute" : "GetData";
        w.Field(",Memory=", 1000000);
        w.Field(",InBytes=", 100000);
        w.Field(",OutBytes=", 100000);
    }
    o += ",Context='";
    w.Pick(kContexts);
    o += "'\n";
}

constexpr std::array<std::string_view, 10> kHexWords { "deadbeef", "face", "cafe", "added", "bead",
    "decade", "facade", "fee", "Bad", "dec" };

// Numbers, hexadecimal-letter words and near misses: runs of hexadecimal digits that start
// nothing, or almost do.
void Noise(Writer &w, int count)
{
    std::string &o = w.out_;
    for (int i = 0; i < count; ++i) {
        // The space ends whatever run of digits came before. Without it two items could merge into
        // a run of another length, and a near miss would no longer be one.
        o += ' ';
        // Ten equally likely values: plain numbers and words own two each and so come up twice as
        // often as any other kind.
        switch (w.Below(10)) {
        case 0:
        case 1:
            w.Number(1000000000);
            break;
        case 2:
            w.Number(100000);
            o += '.';
            w.Number(1000, 3);
            break;
        case 3:
        case 4:
            w.Pick(kHexWords);
            break;
        case 5:
            o += "0x";
            w.Hex(static_cast<int>(8 + w.Below(2) * 23)); // 8 or 31 digits
            break;
        case 6:
            // One digit more than the 32 of an identifier.
            w.Hex(33);
            break;
        case 7:
            w.Guid();
            o += w.Below(2) ? "a" : "-0"; // one digit too many, or a sixth group
            break;
        case 8:
            // Date-shaped groups of four, two and two digits. The values are not held to the
            // calendar: 0417-83-09 is possible, as it is the dashes between digits that count
            // here.
            w.Number(10000, 4);
            o += '-';
            w.Number(100, 2);
            o += '-';
            w.Number(100, 2);
            break;
        default:
            // Reached for the value 9 alone: half the digits of an identifier, with no prefix.
            w.Hex(16);
            break;
        }
    }
}

// Picks one of four line shapes with equal chance; each adds its own amount of noise, and the line
// feed after the switch ends them all.
void MixedLine(Writer &w)
{
    std::string &o = w.out_;
    switch (w.Below(4)) {
    case 0:
        Timestamp(w);
        o += ",DBMSSQL,5,process=rphost";
        w.Field(",OSThread=", 100000);
        o += ",Sql='SELECT T1._Fld";
        w.Number(10000);
        o += " FROM dbo.";
        w.Pick(kTables);
        o += " T1 WHERE T1._IDRRef IN (0x";
        w.Hex(32);
        // Zero to three more items, so the list holds one to four literals.
        for (std::uint64_t more = w.Below(4); more > 0; --more) {
            o += ", 0x";
            w.Hex(32);
        }
        o += ")'";
        w.Field(",Rows=", 1000);
        w.Field(",RowsAffected=", 100);
        Noise(w, 3);
        break;
    case 1:
        Timestamp(w);
        o += ",CALL,2,process=rphost,";
        w.Pick(kGuidProperties);
        o += '=';
        w.Guid();
        w.Field(",Memory=", 100000000);
        w.Field(",MemoryPeak=", 100000000);
        w.Field(",CpuTime=", 1000000);
        Noise(w, 5);
        break;
    case 2:
        Timestamp(w);
        o += ",EXCP,1,process=rphost,Exception=DataBaseException,Descr='{\"#\",";
        w.Guid();
        o += ',';
        // Up to three decimal digits, kept apart from the 32 that follow by the colon; joined,
        // they would form one longer run.
        w.Number(300);
        o += ':';
        w.Hex(32);
        o += "}',Context='";
        w.Pick(kContexts);
        o += '\'';
        Noise(w, 2);
        break;
    default:
        o += "2026-12-";
        w.Number(31, 2);
        o += ' ';
        w.Number(24, 2);
        o += ':';
        w.Number(60, 2);
        o += ':';
        w.Number(60, 2);
        o += '.';
        w.Number(1000, 3);
        o += " MSK [";
        w.Number(100000);
        o += "] LOG:  duration: ";
        w.Number(1000);
        o += '.';
        w.Number(1000, 3);
        o += " ms  execute P_";
        w.Number(100);
        o += ": SELECT _Fld";
        w.Number(1000);
        o += "RRef FROM _Document";
        w.Number(1000);
        // The escape puts a single backslash into the text, so the literal reads '\x and then 32
        // digits.
        o += " WHERE _IDRRef = '\\x";
        w.Hex(32);
        o += "'::bytea";
        Noise(w, 3);
        break;
    }
    o += '\n';
}

} // namespace

std::string LogLines(std::uint64_t lines, std::uint64_t seed, LogProfile profile)
{
    std::string out;
    // An estimate per line, set a little above the usual length to spare the string repeated
    // growth: 100 000 Tech lines reserve 48 000 000 bytes. A longer text still fits, at the cost
    // of a reallocation.
    out.reserve(lines * (profile == LogProfile::Tech ? 480 : 270));
    Writer writer(out, seed);
    for (std::uint64_t i = 0; i < lines; ++i)
        profile == LogProfile::Tech ? Line(writer) : MixedLine(writer);
    return out;
}

} // namespace onecid::bench
