#pragma once

#include "bench/plainreportpages.h"

#include <QStringList>

#include <functional>

class QPaintDevice;

namespace Dovrak::Print {
class Renderer;
class Report;
} // namespace Dovrak::Print

// How the print benchmark shows that the renderer and its plain loop (plainreportpages.h) draw the same:
// the texts of every page, each with its size of type, the renderer's beside the plain loop's. A page
// that differs is printed with the texts only one of them draws; a renderer that prints one character
// other than the rules give, on any page, makes the comparison fail.
//
//   const PlainReportPages plain = plainPagesOf(report, device);
//   Renderer renderer(report.layout(), report.records());
//   const bool same = samePrintedTexts(
//       renderer.pageCount(), [&](int page) { return renderedTexts(renderer, device, page); },
//       [&](int page) { return plainTexts(plain, device, page); });
namespace Dovrak::Bench {

// The plain loop over `report` on `device`: the report's template and records turned into the loop's own
// layout and records, the table fitted as the report fits it there (its columns' widths and fonts: data the
// loop takes, worked out before it draws).
PlainReportPages plainPagesOf(const Print::Report &report, const QPaintDevice &device);

// The texts page `page` (from 0) draws on `device`, each as its text and its size of type
// ("\"12.5\" 9.00 pt"), in the order they are drawn: by the renderer, and by the plain loop.
QStringList renderedTexts(const Print::Renderer &renderer, const QPaintDevice &device, int page);
QStringList plainTexts(const PlainReportPages &plain, const QPaintDevice &device, int page);

// The texts of a page, as one side draws them.
using PageTexts = std::function<QStringList(int page)>;

// Every page from the first to the last of `pageCount`, the renderer's texts beside the plain loop's,
// the same text in the same size of type as often on both: prints the first pages that differ with the
// texts one of them draws alone, then one line of what was compared. True when every page is the same.
bool samePrintedTexts(int pageCount, const PageTexts &rendered, const PageTexts &plain);

} // namespace Dovrak::Bench
