#pragma once

#include "Models/Repository.h"

#include <QString>

// The planner's prompts: the fixed system prompt that asks for a JSON plan, and the prompt
// of one request with the repository's facts.
namespace AIPromptTemplate {

// 605 characters in 22 lines, no final line feed.
QString systemPrompt();
// The facts (recent commits left out), the request and the closing line.
QString userPrompt(const RepoContext &context, const QString &request, const QString &repositoryName);

} // namespace AIPromptTemplate
