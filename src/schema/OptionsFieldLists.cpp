/*
 * Fixed tables of host field numbers, each built once on first call as a function-local static.
 * entries turns a table into display lines by looking up each number's title on the table's form.
 * Number order is kept, and a number that appears twice gives two lines.
 */
#include "OptionsFieldLists.h"

#include "hostdb/FieldTitles.h"

#include <QHash>

namespace OptionsFieldLists {

const HostFields& inventoryFields() {
    static const HostFields f{QLatin1Char('I'), 7, {4208, 4210, 4211, 4213, 4214, 4215,
                                                    4216, 4218, 4222, 4223, 4225, 4231,
                                                    4232, 4233, 4234, 4235, 4242, 4243,
                                                    4244, 4245, 4246, 4247, 4248, 4249}};
    return f;
}

const HostFields& locationFields() {
    static const HostFields f{
        QLatin1Char('L'),
        9,
        {2802, 2803, 2804, 2805, 2816, 2826, 2827, 2828, 2829, 2830, 2831, 2832, 2833, 2834, 2835}};
    return f;
}

const HostFields& calibrationFields() {
    // 2371 stands twice, as these lists have always shown it; 2372 is offered
    // by the two date lists only.
    static const HostFields f{QLatin1Char('C'), 8, {2304, 2306, 2309, 2313, 2314, 2316, 2326, 2329,
                                                    2330, 2341, 2354, 2355, 2356, 2357, 2358, 2359,
                                                    2360, 2361, 2364, 2365, 2366, 2367, 2368, 2369,
                                                    2370, 2371, 2371, 2373, 2374, 2375, 2376, 2377,
                                                    2378, 2379, 2395, 2396}};
    return f;
}

const HostFields& certFileNameExtras() {
    static const HostFields f{QLatin1Char('C'), 8, {2384}};
    return f;
}

const HostFields& dateExtras() {
    static const HostFields f{QLatin1Char('C'), 8, {2316, 2342, 2371, 2372, 2373, 2374}};
    return f;
}

const HostFields& costCenterExtras() {
    static const HostFields f{QLatin1Char('C'), 8, {2375, 2376, 2377, 2378, 2379}};
    return f;
}

QStringList entries(const HostFields& fields) {
    // A number listed twice is looked up once.
    QHash<int, QString> titles;
    QStringList out;
    for (const int number : fields.numbers) {
        // For example, letter C and number 2371 give the code "C2371".
        const QString code = fields.letter + QString::number(number);
        // The calibration list holds 2371 twice. Its second occurrence reuses the cached title, so
        // GetFldTitle runs once per distinct number, yet both lines are produced.
        if (!titles.contains(number))
            titles.insert(number, General::GetFldTitle(QString::number(number), fields.form));
        // Each line is the code, " - " and the title, in the table's order.
        out << code + QStringLiteral(" - ") + titles.value(number);
    }
    return out;
}

} // namespace OptionsFieldLists
