#pragma once

#include <QString>

class QTextStream;
class TCancelToken;
class TWhoIsChain;

// The WhoIs page's query without a window: the chain runs on the calling
// thread, bounded by DeadlineMs (0: none) and ended at once by Stop. Out gets
// the summary and then every hop under its header, or with Json the summary
// as one JSON object; Err gets the reason a query failed.
//
// Returns the exit status: 0 an answer came, 1 the registry has no such
// object, 2 the query failed (or the text is no query), 130 it was stopped.
namespace Terminal {

constexpr int Answered = 0;
constexpr int NoSuchObject = 1;
constexpr int Failed = 2;
constexpr int Interrupted = 130;

int RunTerminalQuery(const QString &Typed, bool Json, TWhoIsChain &Chain, int DeadlineMs, QTextStream &Out,
                     QTextStream &Err, TCancelToken &Stop);

// The whole terminal mode of the program: the chain set up as the window's
// WHOIS component is, Ctrl+C (SIGINT) and SIGTERM stopping the query, the
// output on standard output and standard error.
int RunFromCommandLine(const QString &Typed, bool Json);

} // namespace Terminal
