#pragma once

namespace lumen {

class TWebContext;
class WebRequest;
class WebResponse;

// "/traf": the host's incoming and outgoing traffic sums of year "y" per
// month (mode "0"), of month "m" per day (mode "1", as many records as the
// month has days) or of day "d" per hour (mode "2", 24 records). Each record
// is year X incoming X outgoing X month, day or hour Y; the sums are 64-bit
// and start from 0, so a period without rows counts 0. Runs the publishing
// preamble; any other mode, or a year, month or day that is not a number in
// its range, answers empty. No outgoing traffic.
void TrafficAction(TWebContext& context, const WebRequest& request, WebResponse& response);

}  // namespace lumen
