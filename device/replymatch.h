#pragma once

#include <vector>

// Which message from the pedal can be the answer to a request: the kind of
// message each request is answered with, the command a file-system answer
// repeats, the file a file-information answer names. A message that shows it
// answers another request (the late answer to one whose wait had run out, a
// message the pedal sent of its own, a clock tick) is no answer; one that does
// not tell what it answers (cut short, garbled) is taken, and the operation's
// own checks judge it; the mode query alone takes nothing but a whole mode
// reply, its answer being all that decides which mode the user is told.
class ReplyMatch
{
public:
    using Bytes = std::vector<unsigned char>;

    static bool answers(const Bytes &request, const Bytes &reply);

private:
    enum class Kind {
        Unclear,      // cut before the bytes that tell, or of a command not known here
        Identity,     // universal identity reply
        Acknowledge,  // F0 52 00 id 00 ...: mode, PC mode and flash answers
        Patch,        // F0 52 00 id 28 ...
        FileShort,    // F0 52 00 id 60 03 ...: the file system's short answer to any of its commands
        File,         // F0 52 00 id 60 04 cc ...: the file system's answer to command cc
        Channel,      // a channel message (bank and program)
        Other         // anything else: no answer to any request
    };

    static Kind kindOf(const Bytes &message);
    // A whole mode reply of the model the query went to: F0 52 00 id 00 mode F7.
    static bool isModeReply(const Bytes &request, const Bytes &reply);
    static bool answersFileCommand(const Bytes &request, const Bytes &reply);
    static bool namesAnotherFile(const Bytes &request, const Bytes &reply);
};
