#pragma once

#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/Generic/Queue.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// One recorded transfer: the frame it was recorded in, its size and its
// direction.
struct TrafficEntry : System::Object
{
    int32_t frame = 0;
    uint32_t size = 0;
    bool isSend = false;

    static void DefineClass(ro2ded::ClassBuilder<TrafficEntry>& c);
};

// The message key under which sent bytes are recorded.
struct TrafficContext : System::Object
{
    System::Object* key = nullptr;

    System::String* GetKeyText();
    static void DefineClass(ro2ded::ClassBuilder<TrafficContext>& c);
};

// Sent and received byte counts per message key; once in use it writes a
// report file every ten minutes.
struct TrafficStats : System::Object
{
    using Entries = System::Collections::Generic::List<TrafficEntry*>;
    using EntriesByKey = System::Collections::Generic::Dictionary<System::String*, Entries*>;

    static constexpr const char* kTimerName = "TrafficStats.report";
    static constexpr float kReportInterval = 600.0f;
    static constexpr const char* kNothingReceived = "TrafficStats: no received size to queue";

    int64_t bytesSent = 0;
    int64_t bytesReceived = 0;
    System::Collections::Generic::Stack<TrafficContext*>* contexts = nullptr;
    EntriesByKey* entriesByKey = nullptr;
    int64_t lastReceivedSize = 0;
    System::Collections::Generic::Queue<int64_t>* pendingReceived = nullptr;
    int32_t lastReportFrame = 0;
    // Stopwatches as start points on the monotonic clock, in seconds.
    double totalWatchStart = 0.0;
    double intervalWatchStart = 0.0;
    int64_t sentAtLastReport = 0;
    int64_t receivedAtLastReport = 0;

    static inline TrafficStats* s_Instance = nullptr;
    // Where reports go; the persistent data folder unless set.
    static inline System::String* reportFolderOverride = nullptr;
    // The engine frame count unless a test sets its own.
    static inline int32_t (*frameSource)() = nullptr;
    static inline double (*clockSeconds)() = nullptr;

    TrafficStats();
    static TrafficStats* Instance();

    static void AddSent(uint32_t size);
    static void AddReceived(int64_t size);
    static void QueueLastReceived();
    static void ClearLastReceived();
    static void RecordReceived(System::String* key);
    static void DropReceived();
    static void ClearReceived();
    static void PushContext(System::Object* key);
    static void PopContext();
    static void WriteTotalReport();
    // The periodic report of the last interval.
    void WritePeriodicReport();

    // The report text and the path it is written to.
    std::string ReportText(double elapsedSeconds, int64_t sent, int64_t received, int32_t fromFrame);
    static System::String* ReportPath();

    static void DefineClass(ro2ded::ClassBuilder<TrafficStats>& c);

private:
    void Record(System::String* key, uint32_t size, bool isSend);
    void WriteReport(double elapsedSeconds, int64_t sent, int64_t received, int32_t fromFrame);
};
