#pragma once

#include "widgets/PreviewRequest.h"

#include <QtTest>

// Lets QCOMPARE name every value of a request that differs.
inline char *toString(const PreviewRequest &request)
{
    return qstrdup(qPrintable(request.toText()));
}
