#pragma once
// Gathers what a configuration's report shows. The customisation dialog hands over what it shows; the
// command line builds the same lists and picture for a configuration of the results without any dialog.

#include "context/EngineContext.h"
#include "core/OfferDetails.h"
#include "core/SearchParameters.h"
#include "core/Ups.h"
#include "report/ReportContent.h"

#include "base/Currency.h"

#include <QImage>

namespace kvx {

// The report of `ups` as shown: its components display rows and their total, its technical data, the
// drawn part of its cabinet layout (with captions), and its runtime chart with the runtime and energy rows.
TReportContent BuildReportContent(TEngineContext& context, const TSearchParameters& parameters,
                                  const TUps& ups, const TVstComponents& rows, Currency total,
                                  const TTechnicalDataList& datasheet, const QImage& layout,
                                  const TRuntimeChartContent& chart, const TRuntimeEnergyRows& runtimeEnergy);

// The offer's header lines in the report's language; none when the details are all empty.
void AddOfferDetails(TReportContent& content, const TEngineContext& context, const TOfferDetails& details);

// The report of `ups` built the way the customisation dialog builds its views (the bill of materials
// refreshes the configuration's title, hence the reference).
TReportContent BuildReportContent(TEngineContext& context, const TSearchParameters& parameters, TUps& ups);

} // namespace kvx
