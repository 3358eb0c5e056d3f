#pragma once

namespace Dovrak {

// Windows receive what they work on as a context object, never through process-wide state, so that
// several windows of one family (two list windows of different classes, two bill windows of
// different kinds) can be open at once without seeing each other's state. Each window family has a
// small context struct of its own for its list window: the account set, the kind of thing it shows
// (a basic-data class, a bill type), how it was called, and what it keeps while it is open. Its
// editors get an EditContext on that list context. Only the session is process-wide.

// How an editor window was opened: on a new record or an existing one.
enum class EditMode {
    New,
    Edit,
};

// What an editor window works on: new or edit, which record, and the context of the list window it
// was opened from (the kind and the account set come from there, and what the editor changes in the
// list's settings goes back there). The list outlives its editors.
//
//     RecordContext record{EditMode::Edit, itemId, &m_context};
//     frmBasicInfo entry(record, this);
template<typename ListContext> struct EditContext
{
    EditMode mode = EditMode::New;
    qint64 recordId = 0;
    ListContext *list = nullptr;

    bool editing() const { return mode == EditMode::Edit; }
};

} // namespace Dovrak
