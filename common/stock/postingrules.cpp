/*
 * Holds the signs with which each bill type moves stock and looks a type up, giving zero signs for
 * one not listed.
 */
#include "common/stock/postingrules.h"

namespace Dovrak::Stock {

const QList<PostingRule> &postingRules()
{
    static const QList<PostingRule> rules = {
        {1, +1, 0},
        {3, -1, 0},
        {5, +1, 0},
        {9, +1, -1},
    };
    return rules;
}

PostingRule postingRule(int billType)
{
    for (const PostingRule &rule : postingRules()) {
        if (rule.billType == billType)
            return rule;
    }
    return PostingRule{billType, 0, 0};
}

} // namespace Dovrak::Stock
