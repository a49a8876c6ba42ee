#include "transmission/billing/BillingPlan.h"

QString BillingPlan::dayDocumentNumber(const QDate &today)
{
    return today.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0000");
}
