#pragma once

class QPrinter;

namespace report {

class PreparedDocument;

// Sends prepared pages to a printer set up by the caller (usually through QPrintDialog); pages are 1-based and
// a range of 0..0 prints all of them. False when the printer could not be started.
class ReportPrinter {
public:
    static bool print(const PreparedDocument& document, QPrinter& printer, int fromPage = 0, int toPage = 0);
};

} // namespace report
