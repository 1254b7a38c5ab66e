/*
 * Counts sent and received bytes, in total and per message key, and writes them to text files.
 * Sent bytes are recorded under the key on top of the context stack. Received bytes take several
 * steps: AddReceived notes the size, QueueLastReceived queues it, RecordReceived enters it under a
 * key and DropReceived removes it from the queue. The static methods share one instance, whose
 * creation also arms the timer for the periodic report.
 */
#include "game/Utilities/TrafficStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "game/TimerManager/TimerManager.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"

namespace traffic_stats
{
// Only differences between two readings mean anything, as the steady clock has no fixed start; it
// does not jump when the wall clock is set.
double Now()
{
    if (TrafficStats::clockSeconds != nullptr)
        return TrafficStats::clockSeconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int32_t Frame()
{
    return TrafficStats::frameSource != nullptr ? TrafficStats::frameSource() : DazazEngine::Time::get_frameCount();
}

std::string Format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

// Sum, count, average, minimum and maximum of one direction's entries
// recorded after fromFrame (all of them for 0).
std::string Statistics(TrafficStats::Entries* entries, bool isSend, int32_t fromFrame)
{
    uint64_t sum = 0;
    int64_t count = 0;
    uint32_t minimum = 0, maximum = 0;
    for (TrafficEntry* entry : *entries)
    {
        // The limit itself is excluded: with fromFrame 1200 an entry of frame 1200 is skipped and
        // one of frame 1201 counts.
        if (entry->isSend != isSend || (fromFrame != 0 && entry->frame <= fromFrame))
            continue;
        // The first match sets both, else the minimum would stay 0. Sizes 100, 50 and 300 give sum
        // 450, avg 150.0, min 50 and max 300.
        minimum = count == 0 ? entry->size : std::min(minimum, entry->size);
        maximum = count == 0 ? entry->size : std::max(maximum, entry->size);
        sum += entry->size;
        ++count;
    }
    const double average = count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
    return "sum " + std::to_string(sum) + " count " + std::to_string(count) + " avg " + Format("%.1f", average) +
           " min " + std::to_string(minimum) + " max " + std::to_string(maximum);
}
} // namespace traffic_stats

// Record uses the text as a dictionary key, so a null key still gives a string.
System::String* TrafficContext::GetKeyText()
{
    return key != nullptr ? key->ToString() : System::String::New("");
}

TrafficStats::TrafficStats()
    : contexts(ro2ded::New<System::Collections::Generic::Stack<TrafficContext*>>()),
      entriesByKey(ro2ded::New<EntriesByKey>()),
      pendingReceived(ro2ded::New<System::Collections::Generic::Queue<int64_t>>())
{
    totalWatchStart = traffic_stats::Now();
    intervalWatchStart = totalWatchStart;
}

TrafficStats* TrafficStats::Instance()
{
    if (s_Instance == nullptr)
    {
        // Assigned before the timer is added; the lambda asks for the instance when it fires
        // rather than holding a pointer.
        s_Instance = ro2ded::New<TrafficStats>();
        auto* report = TimerCallback::FromLambda([] { TrafficStats::Instance()->WritePeriodicReport(); });
        TimerManager::get_Instance()->AddRepeatingTimer(System::String::New(kTimerName), report, false,
                                                        kReportInterval);
    }
    return s_Instance;
}

void TrafficStats::Record(System::String* key, uint32_t size, bool isSend)
{
    // A key's list is made at its first entry. Entries are not removed after a report, since the
    // total report counts them all.
    Entries* entries = nullptr;
    if (!entriesByKey->TryGetValue(key, entries))
    {
        entries = ro2ded::New<Entries>();
        entriesByKey->set_Item(key, entries);
    }
    auto* entry = ro2ded::New<TrafficEntry>();
    entry->frame = traffic_stats::Frame();
    entry->size = size;
    entry->isSend = isSend;
    entries->Add(entry);
}

void TrafficStats::AddSent(uint32_t size)
{
    TrafficStats* self = Instance();
    if (size == 0)
        return;
    self->bytesSent += size;
    // Without a context the bytes count in the total alone, so the totals can exceed the sum over
    // the keys.
    if (self->contexts->get_Count() > 0)
        self->Record(self->contexts->Peek()->GetKeyText(), size, true);
}

void TrafficStats::AddReceived(int64_t size)
{
    TrafficStats* self = Instance();
    // Zero is kept out because a lastReceivedSize of 0 stands for nothing received.
    if (size <= 0)
        return;
    self->bytesReceived += size;
    self->lastReceivedSize = size;
}

void TrafficStats::QueueLastReceived()
{
    TrafficStats* self = Instance();
    if (self->lastReceivedSize == 0)
    {
        GameLog::LogWarning(System::String::New(kNothingReceived));
        return;
    }
    // The size stays set after queueing, until ClearLastReceived or the next AddReceived.
    self->pendingReceived->Enqueue(self->lastReceivedSize);
}

void TrafficStats::ClearLastReceived()
{
    Instance()->lastReceivedSize = 0;
}

void TrafficStats::RecordReceived(System::String* key)
{
    TrafficStats* self = Instance();
    // Peek leaves the size at the front, so several keys can be recorded against it until
    // DropReceived takes it off.
    if (self->pendingReceived->get_Count() > 0)
        // A received size is kept to its low 32 bits.
        self->Record(key, static_cast<uint32_t>(self->pendingReceived->Peek()), false);
}

// Expects a queued size: unlike PopContext it does not look at the count first.
void TrafficStats::DropReceived()
{
    Instance()->pendingReceived->Dequeue();
}

void TrafficStats::ClearReceived()
{
    Instance()->pendingReceived->Clear();
}

// Contexts nest and only the innermost gets the bytes, so each push needs its PopContext. The key
// is turned into text at each AddSent, not here.
void TrafficStats::PushContext(System::Object* key)
{
    auto* context = ro2ded::New<TrafficContext>();
    context->key = key;
    Instance()->contexts->Push(context);
}

void TrafficStats::PopContext()
{
    TrafficStats* self = Instance();
    if (self->contexts->get_Count() > 0)
        self->contexts->Pop();
}

// Passing frame 0 takes in all entries. The interval marks stay untouched, so the periodic reports
// are not disturbed.
void TrafficStats::WriteTotalReport()
{
    TrafficStats* self = Instance();
    self->WriteReport(traffic_stats::Now() - self->totalWatchStart, self->bytesSent, self->bytesReceived, 0);
}

void TrafficStats::WritePeriodicReport()
{
    const double now = traffic_stats::Now();
    const double elapsed = now - intervalWatchStart;
    intervalWatchStart = now;
    // The interval's bytes are the difference to the last marks: 8000 sent now and 5000 then give
    // 3000. The marks may move only after this call has used them.
    WriteReport(elapsed, bytesSent - sentAtLastReport, bytesReceived - receivedAtLastReport, lastReportFrame);
    sentAtLastReport = bytesSent;
    receivedAtLastReport = bytesReceived;
    lastReportFrame = traffic_stats::Frame();
}

std::string TrafficStats::ReportText(double elapsedSeconds, int64_t sent, int64_t received, int32_t fromFrame)
{
    std::string text = "Traffic by message key (sum, count, average, minimum, maximum)\n";
    // A key without entries in the interval still gets its line, with zeros.
    for (const auto& pair : *entriesByKey)
    {
        text +=
            ro2ded::ToUtf8(pair.get_Key()) + " | sent: " + traffic_stats::Statistics(pair.get_Value(), true, fromFrame);
        text += " | received: " + traffic_stats::Statistics(pair.get_Value(), false, fromFrame) + "\n";
    }
    text += "\nTotals\n";
    // 1536 bytes are printed as 1.50 KiB.
    text += "sent " + traffic_stats::Format("%.2f", static_cast<double>(sent) / 1024.0) + " KiB, received " +
            traffic_stats::Format("%.2f", static_cast<double>(received) / 1024.0) + " KiB in " +
            traffic_stats::Format("%.1f", elapsedSeconds) + " s\n";
    return text;
}

// The stamp is local time to the second; its 15 characters and the terminator fit the buffer.
System::String* TrafficStats::ReportPath()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    System::String* folder =
        reportFolderOverride != nullptr ? reportFolderOverride : DazazEngine::Application::get_persistentDataPath();
    return System::String::New(ro2ded::ToUtf8(folder) + "/traffic-" + stamp + ".txt");
}

void TrafficStats::WriteReport(double elapsedSeconds, int64_t sent, int64_t received, int32_t fromFrame)
{
    System::IO::File::WriteAllText(ReportPath(),
                                   System::String::New(ReportText(elapsedSeconds, sent, received, fromFrame)));
}

void TrafficEntry::DefineClass(ro2ded::ClassBuilder<TrafficEntry>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrafficEntry")
        .Field("frame", &TrafficEntry::frame)
        .Field("size", &TrafficEntry::size)
        .Field("isSend", &TrafficEntry::isSend);
}

void TrafficContext::DefineClass(ro2ded::ClassBuilder<TrafficContext>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrafficContext").Field("key", &TrafficContext::key);
}

// WritePeriodicReport is not declared here; the timer's lambda calls it directly.
void TrafficStats::DefineClass(ro2ded::ClassBuilder<TrafficStats>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrafficStats")
        .Method("AddSent", &TrafficStats::AddSent)
        .Method("AddReceived", &TrafficStats::AddReceived)
        .Method("QueueLastReceived", &TrafficStats::QueueLastReceived)
        .Method("ClearLastReceived", &TrafficStats::ClearLastReceived)
        .Method("RecordReceived", &TrafficStats::RecordReceived)
        .Method("DropReceived", &TrafficStats::DropReceived)
        .Method("ClearReceived", &TrafficStats::ClearReceived)
        .Method("PushContext", &TrafficStats::PushContext)
        .Method("PopContext", &TrafficStats::PopContext)
        .Method("WriteTotalReport", &TrafficStats::WriteTotalReport);
}
