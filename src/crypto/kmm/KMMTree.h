// The key store's search tree. It is not balanced, because its shape decides the order of the key-store file; the
// pseudo-random ids keep it shallow.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace crypto {

template <class Value>
class KMMTree {
public:
    KMMTree() = default;
    KMMTree(const KMMTree&) = delete;
    KMMTree& operator=(const KMMTree&) = delete;
    ~KMMTree() { Clear(); }

    std::size_t Count() const { return m_count; }

    Value* Find(std::uint32_t key) {
        const Link& link = LinkFor(key);
        return link ? &link->value : nullptr;
    }

    // False when the key is present already.
    bool Insert(std::uint32_t key, Value value) {
        Link& link = LinkFor(key);
        if (link) {
            return false;
        }
        link = std::make_unique<Node>(Node{key, std::move(value), nullptr, nullptr});
        ++m_count;
        return true;
    }

    // False when the key is absent.
    bool Remove(std::uint32_t key) {
        Link* link = &LinkFor(key);
        if (!*link) {
            return false;
        }
        if (Node& node = **link; node.left && node.right) {
            link = &node.right;
            while ((*link)->left) {
                link = &(*link)->left;
            }
            node.key = (*link)->key;
            node.value = std::move((*link)->value);
        }
        const Link removed = std::move(*link);
        *link = std::move(removed->left ? removed->left : removed->right);
        --m_count;
        return true;
    }

    // Without recursion: a file can make the tree as deep as it is large.
    void Clear() {
        while (m_root) {
            Link top = std::move(m_root);
            if (top->left) {
                m_root = std::move(top->left);
                top->left = std::move(m_root->right);
                m_root->right = std::move(top);
            } else {
                m_root = std::move(top->right);
            }
        }
        m_count = 0;
    }

    // Inserting the keys in this order into an empty tree rebuilds the same shape.
    std::vector<std::uint32_t> KeysInLevelOrder() const {
        std::vector<std::uint32_t> keys;
        std::vector<const Node*> queue = {m_root.get()};
        for (std::size_t next = 0; next < queue.size(); ++next) {
            if (const Node* node = queue[next]) {
                keys.push_back(node->key);
                queue.push_back(node->left.get());
                queue.push_back(node->right.get());
            }
        }
        return keys;
    }

private:
    struct Node;
    using Link = std::unique_ptr<Node>;

    struct Node {
        std::uint32_t key;
        Value value;
        Link left;
        Link right;
    };

    // The link that holds the key's node, or the free one where it belongs.
    Link& LinkFor(std::uint32_t key) {
        Link* link = &m_root;
        while (*link && (*link)->key != key) {
            link = key < (*link)->key ? &(*link)->left : &(*link)->right;
        }
        return *link;
    }

    Link m_root;
    std::size_t m_count = 0;
};

}  // namespace crypto
