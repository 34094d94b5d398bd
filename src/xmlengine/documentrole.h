#pragma once

// The role a document plays in a service: it chooses the admission messages, and it names the
// input a failed service's error stands in.
enum class DocumentRole { Xml, Stylesheet, Schema };
